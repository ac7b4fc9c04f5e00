// The trace of the application states: with the switch on, every state pushed on the
// history or destroyed is one line of the log. Also the only names the numeric screen
// modes, search modes and rooms have.
#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "base/errors/trace.h"

namespace {

// The position is the mode number itself, so the order is fixed and the empty string must stay: it
// holds place 2 and keeps "kScreenModeSalleAccueil" at 3. Mode 2 thus traces as an empty name.
const char* const kScreenModes[] = {"kScreenModeAccueil",      "kScreenModeRech",  "",
                                    "kScreenModeSalleAccueil", "kScreenModeSalle", "kScreenModeMedia",
                                    "kScreenModeEphemeride"};
const char* const kSearchModes[] = {"kRechModeSI",      "kRechModeAV", "kRechModeAZ",
                                    "kRechModeClassif", "kRechModeCR", "kRechModePxr"};
// Rooms count from 1 but the array from 0, so salleName subtracts one: room 1 is "kSalleArt", room
// 12 "kSalleThemes".
const char* const kRooms[] = {"kSalleArt",      "kSalleBiblio", "kSalleCinematheque", "kSalleDossier",
                              "kSalleGeo",      "kSalleHist",   "kSalleMediatheque",  "kSalleMusique",
                              "kSalleSciences", "kSalleSport",  "kSalleAuteurs",      "kSalleThemes"};

// N is deduced from the array, so a name added at the end of a table needs no count changed here.
template <size_t N> AString nameAt(const char* const (&names)[N], int32_t index)
{
    // A number outside the table, negative included, gives an empty name instead of a read past
    // the array.
    return AString(index >= 0 && index < int32_t(N) ? names[index] : "");
}

} // namespace

AString TheApp::screenModeName(int16_t mode)
{
    return nameAt(kScreenModes, mode);
}

AString TheApp::salleName(int16_t salle, int16_t mode)
{
    // The screen mode decides what the number means: 4 is "kRechModeClassif" in mode 1 and
    // "kSalleDossier" in modes 3 and 4. A number 0 becomes index -1 and gives an empty name.
    if (mode == 1)
        return nameAt(kSearchModes, salle - 1);
    if (mode == 3 || mode == 4)
        return nameAt(kRooms, salle - 1);
    return AString("");
}

// A null state is accepted: its line then holds just the pointer and the text.
void TheApp::traceState(const AppState* state, const char* text)
{
    if (!fTraceStates)
        return;
    ATraceStream& out = errorStream(1);
    out << "STATE : " << static_cast<const void*>(state) << " : " << (text ? text : "") << "\t";
    if (state) {
        out << "\tIsFullState :" << state->fIsFullState << "\t";
        // The flag chooses which of the two links is written, fState for a full state and
        // fFullState otherwise.
        if (state->fIsFullState)
            out << "\t\tfState :" << static_cast<const void*>(state->fState);
        else
            out << "\t\tfFullState :" << static_cast<const void*>(state->fFullState);
        out << "\t";
        out << "\tTemporaire :" << state->fTemporaire << "\t";
        out << "\tTitle :" << state->getTitle().text() << "\t";
        out << "\tScreenMode :" << screenModeName(state->fScreenMode).text() << "\t";
        out << "\tSalle :" << salleName(state->fSalle, state->fScreenMode).text() << "\t";
        out << "\tDocno :" << static_cast<long>(state->fDocNo) << "\t";
        out << "\tFSVal :" << state->getUserText(FSVal).text() << "\t";
        out << "\tNew :" << state->fNew << "\t";
        out << "\tHisto :" << state->fHisto << "\t";
        out << "\tPrevState :" << static_cast<const void*>(state->fPrevState) << "\t";
        out << "\tNextState :" << static_cast<const void*>(state->fNextState) << "\t";
    }
    out << "\n";
}
