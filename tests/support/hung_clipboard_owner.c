// Another program that takes the clipboard and never answers: it owns the CLIPBOARD
// selection, writes "owner" into the file named by its argument once it does, and reads
// every request without replying, as a program that hangs would. It runs until it is ended.
#include <X11/Xlib.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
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
    }
}
