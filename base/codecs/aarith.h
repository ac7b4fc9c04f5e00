// The arithmetic decoder (methods 2 and 4): an adaptive order-2 context model with
// escapes, exclusions and two control symbols over a 16-bit arithmetic decoder. The model
// operations are public so that the encoder of the same format drives the same model.
#pragma once

#include <cstdint>

struct CodecContext;

struct ArithStat
{
    unsigned char fSymbol;
    unsigned char fCount;
};

struct ArithTable
{
    // What the decoder's loop reads comes first, within 56 bytes.
    int32_t fSum;      // the counts of fStats added up
    int32_t fScale;    // the totals' scale where no exclusion applies; 0 where the totals are due
    uint64_t fInverse; // 2^44 / fScale rounded up: the decoder multiplies instead of dividing
    // For the decoder: the counts past each of the first eight entries added up (0 past the
    // last), 16 bits each, four to a word, the first entry's lowest; and
    // ((256 - last) * last) >> 8 of the escape's count, which changes only with the last index.
    uint64_t fAfter[2];
    int32_t fEscapeBase;
    int32_t fNextCount; // entries fNext holds
    ArithStat* fStats;  // the symbols seen, in the order promotion keeps
    // For the decoder, per entry of a table of order 2: the context that follows its symbol,
    // once looked up (a cache: null where not known, and nothing when it could not grow).
    ArithTable** fNext;
    ArithTable* fLesser; // the context one order lower
    int32_t fMaxIndex;   // index of the last entry; -1 for an empty table
    // Links held by fLinks; a table of order 2 counts them without holding them, as they
    // would all stay empty (no context is of a higher order).
    int32_t fLinkCount;
    ArithTable** fLinks;    // per entry, the context one order higher, or none
    ArithTable** fChildren; // fLinks by symbol (256), once the table has a child
    // Entries the blocks of fStats, fLinks and fNext have room for (at least fMaxIndex + 1,
    // fLinkCount where it holds them and fNextCount); the room past those reads 0 for fLinks
    // and fNext.
    int32_t fStatRoom;
    int32_t fLinkRoom;
    int32_t fNextRoom;
};

enum : int32_t { ARITH_ESCAPE = 256, ARITH_DONE = -1, ARITH_FLUSH = -2 };

struct ArithModel
{
    ArithTable* fContexts[5]; // orders -2 to 2 at indexes 0 to 4: use context(order)
    int32_t fOrder;           // the order being tried for the current symbol
    int16_t fTotals[258];
    unsigned char fExcluded[256];
    uint16_t fCode, fLow, fHigh;
    int32_t fPending; // a decoded byte waits for the next run
    int32_t fSymbol;
    int32_t fFailure;   // 110 when the model could not grow
    int32_t fExcluding; // some fExcluded entry may be set
    int32_t fFound;     // the decoder's entry of the symbol in the order-2 table, or -1

    ArithTable*& context(int32_t order) { return fContexts[order + 2]; }
};

int32_t arithDecodeInit(CodecContext* c);
int32_t arithDecodeRun(CodecContext* c);
void arithFree(CodecContext* c);
// The decoder's loop is built for any processor and, where the processor has them, with
// shorter instructions; it takes the second where it can. For the tests: true decodes with
// the first from now on, false goes back.
void arithDecodeWithPlainLoop(bool plain);

// The model, for the decoder and the encoder.
int32_t arithModelInit(ArithModel* m); // 0, or 110
void arithModelFree(ArithModel* m);
int32_t arithTotal(ArithModel* m); // totals the current order's table; the scale
// The symbol an index found by the totals stands for (ARITH_ESCAPE for index 1).
int32_t arithSymbolAt(ArithModel* m, int32_t index);
// The totals index of a symbol in the current order's table, or 1 (the escape) when the
// symbol cannot be coded at this order. Call after arithTotal.
int32_t arithIndexOf(ArithModel* m, int32_t symbol);
// After a symbol (a byte, ARITH_DONE or ARITH_FLUSH) was coded at the current order:
// updates the counts, moves the context on for a byte, resets the order and exclusions.
int32_t arithUpdate(ArithModel* m, int32_t symbol);
void arithFlushModel(ArithModel* m);
