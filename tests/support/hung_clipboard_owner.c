// Another program that takes the clipboard and never answers: it owns the CLIPBOARD
// selection, writes "owner" into the file named by its argument once it does, and reads
// every request without replying, as a program that hangs would. Given a number of
// milliseconds and a text, it is a slow owner instead: it answers each request that long
// after it came, with the text as UTF-8. It runs until it is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void answer(Display* display, const XSelectionRequestEvent* request, const char* text)
{
    Atom targets = XInternAtom(display, "TARGETS", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XSelectionEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.type = SelectionNotify;
    reply.requestor = request->requestor;
    reply.selection = request->selection;
    reply.target = request->target;
    reply.time = request->time;
    reply.property = request->property != None ? request->property : request->target;
    if (request->target == targets) {
        Atom offered[2] = {targets, utf8};
        XChangeProperty(display, request->requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                        (const unsigned char*)offered, 2);
    } else if (request->target == utf8) {
        XChangeProperty(display, request->requestor, reply.property, utf8, 8, PropModeReplace,
                        (const unsigned char*)text, (int)strlen(text));
    } else {
        reply.property = None;
    }
    XSendEvent(display, request->requestor, False, 0, (XEvent*)&reply);
    XFlush(display);
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4)
        return 2;
    const long millis = argc == 4 ? atol(argv[2]) : -1;
    Display* display = XOpenDisplay(NULL);
    if (!display)
        return 1;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window)
        return 1;
    FILE* told = fopen(argv[1], "w");
    if (!told)
        return 1;
    fputs("owner\n", told);
    fclose(told);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (millis >= 0 && event.type == SelectionRequest) {
            struct timespec pause = {millis / 1000, (millis % 1000) * 1000000L};
            nanosleep(&pause, NULL);
            answer(display, &event.xselectionrequest, argv[3]);
        }
    }
}
