// Slot lists of the courseware interfaces. Each list names, in slot order, every operation of one
// interface as X(kind, target, result, name, (parameters), (arguments)); kind F is an operation
// that an adapter forwards unchanged to `target`, kind S one that an adapter writes itself. The
// program's declaration (AppCwIfo.h) and its adapters are both expanded from these lists, and a
// compile-time check holds every entry against the library's declaration (CwIfo.h).
// Types are written unqualified so that a list names the program's interfaces inside namespace
// NiCwIfo and the library's inside NiCwIfo::NiV3.
#pragma once

#include "CwPosRecords.h"

// Holds, for each interface, one macro that applies a caller's macro X to every operation in turn,
// so declarations and adapters grow from the same text. T is passed through as the target
// expression an adapter forwards to; NM_SLOT_DECLARE ignores it, and callers that only declare
// pass a placeholder. Parameters and arguments are each wrapped in parentheses, which keeps their
// commas from splitting the entry. Entry order is slot order, so an entry added, moved or removed
// shifts all that follow it. No list repeats an operation name, so a name alone identifies an
// entry within its interface.
#define NM_SLOTS_CW_FMT_GLBL(X, T)                        \
  X(S, T, const wchar_t*, iGetTrgtExtn, (), ())           \
  X(S, T, const wchar_t*, iGetNatvExtn, (), ())           \
  X(S, T, const wchar_t*, iGetPrivExtn, (), ())

// Worked example: X(F, T, int, iGetVerVID, (int i), (i)) under NM_SLOT_DECLARE becomes virtual int
// iGetVerVID (int i) = 0; and the argument column is dropped. A forwarding macro uses that column
// instead, joining name and arguments into a call of iGetVerVID (i) on the target. Everything here
// is kind F because only numbers, flags and text pointers cross the interface.
#define NM_SLOTS_AUTHOR(X, T)                             \
  X(F, T, int, iGetVerCount, (), ())                      \
  X(F, T, int, iGetVerVID, (int i), (i))                  \
  X(F, T, bool, iGetVerIsValid, (int i), (i))             \
  X(F, T, const char*, iGetVerUsrNm, (int i), (i))        \
  X(F, T, const char*, iGetVerDscr, (int i), (i))

// A class expands this list, then declares its destructor, then expands the AFTER_DTOR list.
// Merging the two lists would put iSetAuLenMs ahead of the destructor and move the destructor's
// slot, which the split keeps in place.
#define NM_SLOTS_CW_IFO_GLBL(X, T)                        \
  X(F, T, int, iGetAuLenMs, (), ())                       \
  X(F, T, const char*, iGetAuExtn, (), ())

// The operations of ICwIfoGlbl declared after its destructor, in slot order.
#define NM_SLOTS_CW_IFO_GLBL_AFTER_DTOR(X, T)             \
  X(F, T, int, iSetAuLenMs, (int ms), (ms))

// Each property takes two entries, getter then setter. getIntfAuthor is the one kind S entry and
// stands before iGetAllDilgIsValid; it has to stay there, although it breaks up the forwarded
// entries. iSetIdx names its parameter idx where the library's declaration has v, which is
// harmless because only parameter types belong to a signature.
#define NM_SLOTS_CW_IFO_TRGT(X, T)                        \
  X(F, T, const char*, iGetCwNm, (), ())                  \
  X(F, T, int, iSetCwNm, (const char* v), (v))            \
  X(F, T, const char*, iGetGroupNm, (), ())               \
  X(F, T, int, iSetGroupNm, (const char* v), (v))         \
  X(F, T, const char*, iGetSubGroupNm, (), ())            \
  X(F, T, int, iSetSubGroupNm, (const char* v), (v))      \
  X(F, T, int, iGetIdx, (), ())                           \
  X(F, T, int, iSetIdx, (int idx), (idx))                     \
  X(F, T, const char*, iGetLang, (), ())                  \
  X(F, T, int, iSetLang, (const char* v), (v))            \
  X(F, T, const char*, iGetLnPrfcy, (), ())               \
  X(F, T, int, iSetLnPrfcy, (const char* v), (v))         \
  X(F, T, const char*, iGetDscr, (), ())                  \
  X(F, T, int, iSetDscr, (const char* v), (v))            \
  X(S, T, IAuthor*, getIntfAuthor, (), ())                \
  X(F, T, bool, iGetAllDilgIsValid, (), ())

// Resembles the target list but has no group, index or proficiency entries, so the two cannot
// share a macro. iSetLang is forwarded unchanged, so the library's -1 for a code that is not 2 or
// 3 characters long reaches the caller as it is.
#define NM_SLOTS_CW_IFO_NATV(X, T)                        \
  X(F, T, const char*, iGetMtrlNmShow, (), ())            \
  X(F, T, int, iSetMtrlNmShow, (const char* v), (v))      \
  X(F, T, const char*, iGetLang, (), ())                  \
  X(F, T, int, iSetLang, (const char* v), (v))            \
  X(F, T, const char*, iGetDscr, (), ())                  \
  X(F, T, int, iSetDscr, (const char* v), (v))            \
  X(S, T, IAuthor*, getIntfAuthor, (), ())

// NiCwSetting is looked up from the namespace of the expansion: inside NiCwIfo it finds the
// program's settings, inside NiCwIfo::NiV3 the library's. These are two unrelated classes, so
// getIntfSetting cannot be a plain forward and is kind S. iGetLrnPos hands out the position
// through pos, not as its result. The library's interface has no destructor slot, so a new
// operation could follow iSetLrnPos directly.
#define NM_SLOTS_CW_IFO_PRIV(X, T)                                        \
  X(S, T, NiCwSetting::ICwIfoSetting*, getIntfSetting, (), ())            \
  X(F, T, int, iBeginLrn, (int mode, int time), (mode, time))             \
  X(F, T, int, iEndLrn, (int mode, int time), (mode, time))               \
  X(F, T, int, iGetLrnTotalS, (int mode), (mode))                         \
  X(F, T, int, iGetLrnFrst, (int mode), (mode))                           \
  X(F, T, int, iGetLrnLast, (int mode), (mode))                           \
  X(F, T, int, iGetLrnPos, (int mode, int* pos), (mode, pos))             \
  X(F, T, int, iSetLrnPos, (int mode, int newPos), (mode, newPos))

// iSetDilgDiff and iGetDilgDiff take kind first and the dialogue second, the reverse of the
// creator's and reader's operations of the same names; both are int, so a mix-up compiles. The
// setter takes an unsigned byte while the getter returns a signed char, which cannot hold a level
// above 127. The parameter x has to stay lower case: an upper-case X or T would be replaced by the
// list's own macro parameters. iGetDilgMergInfo is the only entry an adapter must write by hand.
#define NM_SLOTS_CW_IFO_DILG(X, T)                                                              \
  X(F, T, int, iGetDilgCount, (), ())                                                           \
  X(S, T, int, iGetDilgMergInfo, (int i, int* kind, int* trgt, int* natv), (i, kind, trgt, natv)) \
  X(F, T, int, iGetDilgBeginMs, (int i), (i))                                                   \
  X(F, T, int, iGetDilgEndMs, (int i), (i))                                                     \
  X(F, T, const char*, iGetDilgTrgtTxt, (int i), (i))                                           \
  X(F, T, const char*, iGetDilgNatvTxt, (int i), (i))                                           \
  X(F, T, const char*, iGetDilgRole, (int i), (i))                                              \
  X(F, T, bool, iGetDilgTrgtVobSubExist, (int i), (i))                                          \
  X(F, T, bool, iGetDilgNatvVobSubExist, (int i), (i))                                          \
  X(F, T, int, iGetDilgTrgtVobSub,                                                              \
    (int i, int maxWidth, uint32_t** pixels, int* width, int* height, double scale),            \
    (i, maxWidth, pixels, width, height, scale))                                                \
  X(F, T, int, iGetDilgNatvVobSub,                                                              \
    (int i, int maxWidth, uint32_t** pixels, int* width, int* height, double scale),            \
    (i, maxWidth, pixels, width, height, scale))                                                \
  X(F, T, int, iGetDilgPosByMs, (int ms, NmGlblDef::SDilgPosByMs* out, int hint), (ms, out, hint)) \
  X(F, T, int, iGetDilgTrgtVobSubDiff,                                                          \
    (int i, int maxWidth, int x, uint8_t** grey, int* width, int* height, double scale),        \
    (i, maxWidth, x, grey, width, height, scale))                                               \
  X(F, T, int, iGetDilgNatvVobSubDiff,                                                          \
    (int i, int maxWidth, int x, uint8_t** grey, int* width, int* height, double scale),        \
    (i, maxWidth, x, grey, width, height, scale))                                               \
  X(F, T, int, iSetDilgDiff, (int kind, int i, uint8_t value), (kind, i, value))                \
  X(F, T, signed char, iGetDilgDiff, (int kind, int i), (kind, i))                              \
  X(F, T, int, iGetDilgNatvBeginMs, (int i), (i))                                               \
  X(F, T, int, iGetDilgNatvEndMs, (int i), (i))                                                 \
  X(F, T, const char*, iGetDilgTrgtName, (int i), (i))                                          \
  X(F, T, const char*, iGetDilgNatvName, (int i), (i))                                          \
  X(F, T, bool, iGetDilgIsValid, (int i), (i))                                                  \
  X(F, T, int, iGetDilgPosByMsCnt, (int ms, NmGlblDef::SDilgPosByMs* out, int hint, int count), \
    (ms, out, hint, count))

// Ranges come back through pointers, in the order first then last and begin then end; the paired
// pointers have the same type, so swapping them in the argument column would still compile. The
// library's class ends in a virtual destructor, so an operation added later belongs in a separate
// list expanded after it, not at the end of this one.
#define NM_SLOTS_CW_IFO_PRGP(X, T)                                                    \
  X(F, T, int, iGetPrgpCount, (), ())                                                 \
  X(F, T, int, iGetPrgpDilgRange, (int i, int* first, int* last), (i, first, last))  \
  X(F, T, int, iGetPrgpTimeRange, (int i, int* beginMs, int* endMs), (i, beginMs, endMs)) \
  X(F, T, int, iGetPrgpEndMs, (int i, int* ms), (i, ms))

// Lookups run both ways: iGetEvtInfo turns an event number into a kind and an index, while
// iGetDilgEvtIndx and iGetPrgpEvtIndx turn a dialogue or paragraph number into an event number.
// Only iGetEvtInfo is kind S, so an adapter has to supply its body while the other four are
// forwarded.
#define NM_SLOTS_CW_IFO_EVT(X, T)                                                     \
  X(F, T, int, iGetEvtCount, (), ())                                                  \
  X(S, T, int, iGetEvtInfo, (int e, int* kind, int* index), (e, kind, index))         \
  X(F, T, int, iGetEvtPosByMs, (int ms, NmGlblDef::SDrawPos* out, int hint), (ms, out, hint)) \
  X(F, T, int, iGetDilgEvtIndx, (int d), (d))                                         \
  X(F, T, int, iGetPrgpEvtIndx, (int p), (p))

// The argument column must repeat the parameters in the same order. It is no part of the
// signature, so (i, endMs, beginMs) for iInsDilg would match the library's declaration, compile,
// and swap the times at each forwarded call. The two operations on many dialogues are not here:
// they come after the destructor and have a list of their own, NM_SLOTS_CW_IFO_MODI_AFTER_DTOR.
#define NM_SLOTS_CW_IFO_MODI(X, T)                                                           \
  X(F, T, int, iUndo, (bool* moreUndo, int* showMs), (moreUndo, showMs))                     \
  X(F, T, int, iRedo, (bool* moreRedo, int* showMs), (moreRedo, showMs))                     \
  X(F, T, int, iClearUndoRedoList, (), ())                                                   \
  X(F, T, int, iBeginCommand, (), ())                                                        \
  X(F, T, int, iEndCommand, (), ())                                                          \
  X(F, T, int, iInsDilg, (int i, int beginMs, int endMs, const char* name), (i, beginMs, endMs, name)) \
  X(F, T, int, iDelDilg, (int i), (i))                                                       \
  X(F, T, int, iConfTranDilg, (int i, bool rememberPos), (i, rememberPos))                   \
  X(F, T, int, iSetDilgBeginMs, (int i, int ms), (i, ms))                                    \
  X(F, T, int, iSetDilgEndMs, (int i, int ms), (i, ms))                                      \
  X(F, T, int, iAdjustGroupTime, (int first, int last, int shiftMs), (first, last, shiftMs)) \
  X(F, T, int, iSetDilgBoundaryMs, (int i, int ms), (i, ms))                                 \
  X(F, T, int, iSetDilgTrgtTxt, (int i, const char* text), (i, text))                        \
  X(F, T, int, iSetDilgNatvTxt, (int i, const char* text), (i, text))                        \
  X(F, T, int, iRmvDilgTrgtVobSub, (int i), (i))                                             \
  X(F, T, int, iRmvDilgNatvVobSub, (int i), (i))                                             \
  X(F, T, int, iInsertPrgp, (int ms), (ms))                                                  \
  X(F, T, int, iMergePrgp, (int first, int last), (first, last))                             \
  X(F, T, int, iSetPrgpDlmtMs, (int p, int ms), (p, ms))

// Every entry is kind S, so an adapter of the open courseware writes each operation itself. The
// getIntf operations must return the program's interface types, which are unrelated to the
// library's classes of the same names. EnCwLoadMode is declared at global scope, so unlike those
// it is one and the same type in both namespaces. Later operations go into the AFTER_DTOR list,
// behind the destructor.
#define NM_SLOTS_CW_IFO(X, T)                                                                \
  X(S, T, ICwIfoTrgt*, getIntfTrgt, (), ())                                                  \
  X(S, T, ICwIfoNatv*, getIntfNatv, (), ())                                                  \
  X(S, T, ICwIfoPriv*, getIntfPriv, (), ())                                                  \
  X(S, T, ICwIfoModi*, getIntfModi, (), ())                                                  \
  X(S, T, ICwIfoGlbl*, getIntfGlbl, (), ())                                                  \
  X(S, T, ICwIfoPrgp*, getIntfPrgp, (), ())                                                  \
  X(S, T, ICwIfoEvt*, getIntfEvt, (), ())                                                    \
  X(S, T, ICwIfoDilg*, getIntfDilg, (), ())                                                  \
  X(S, T, int, iLoadFromDirBaseName, (const wchar_t* dirBaseName, EnCwLoadMode mode),        \
    (dirBaseName, mode))                                                                     \
  X(S, T, int, iLoadFromFiles, (const wchar_t* trgtPath, const wchar_t* natvPath,            \
                                const wchar_t* audioPath), (trgtPath, natvPath, audioPath))  \
  X(S, T, int, iUpdateToFiles, (), ())                                                       \
  X(S, T, bool, iGetIsLoaded, (), ())                                                        \
  X(S, T, int, iUnload, (), ())                                                              \
  X(S, T, int, iReload, (), ())                                                              \
  X(S, T, bool, iGetAudioFile, (const wchar_t** path), (path))                               \
  X(S, T, const wchar_t*, iGetBaseName, (), ())                                              \
  X(S, T, const wchar_t*, iGetDirBaseName, (), ())                                           \
  X(S, T, EnCwLoadMode, iGetLoadMode, (), ())

// The operations of ICwIfo declared after its destructor, in slot order.
#define NM_SLOTS_CW_IFO_AFTER_DTOR(X, T)                                                     \
  X(S, T, int, iGetLoadReadError, (const wchar_t** path), (path))                          \
  X(S, T, int, iGetSaveError, (const wchar_t** path), (path))                              \
  X(S, T, bool, iGetIsReadOnly, (), ())                                                     \
  X(S, T, int, iLoadForStudyFromFiles, (const wchar_t* dirBaseName, const wchar_t* trgt,   \
                                        const wchar_t* natv, const wchar_t* priv),         \
    (dirBaseName, trgt, natv, priv))                                                        \
  X(S, T, bool, iGetPrivKeptAsBad, (const wchar_t** path), (path))                         \
  X(S, T, int, iGetKeptLearning, (int i, const wchar_t** dirBaseName), (i, dirBaseName))   \
  X(S, T, bool, iDropKeptLearning, (const wchar_t* dirBaseName), (dirBaseName))             \
  X(S, T, int, iGetKeptLearningBar, (const wchar_t* dirBaseName), (dirBaseName))

// iCreateTrgtFile takes the paragraph and dialogue counts, the setters fill in single entries by p
// or i, and iUpdateTrgtFile writes the file. iAddWord returns the name of the new word, which is
// what iSetWordStr expects as word; an empty name means the word was refused, so it must be
// checked before use. In iSetVobSubHdr the palette comes before the colours, and as both are byte
// pointers a swap would go unnoticed by the compiler.
#define NM_SLOTS_CW_CREATE_TRGT(X, T)                                                        \
  X(F, T, int, iCreateTrgtFile, (const wchar_t* dirBaseName, int prgpCount, int dilgCount,   \
                                 const char* audioExtn, int audioLenMs),                     \
    (dirBaseName, prgpCount, dilgCount, audioExtn, audioLenMs))                              \
  X(F, T, int, iUpdateTrgtFile, (), ())                                                      \
  X(F, T, int, iSetHash, (const char* v), (v))                                               \
  X(F, T, int, iSetLang, (const char* v), (v))                                               \
  X(F, T, int, iSetGroupNm, (const char* v), (v))                                            \
  X(F, T, int, iSetSubGroupNm, (const char* v), (v))                                         \
  X(F, T, int, iSetCwNm, (const char* v), (v))                                               \
  X(F, T, int, iSetPrgpDlmtMs, (int p, int ms), (p, ms))                                     \
  X(F, T, const char*, iGetDilgName, (int i), (i))                                           \
  X(F, T, int, iSetDilgName, (int i, const char* v), (i, v))                                 \
  X(F, T, int, iSetDilgBeginMs, (int i, int ms), (i, ms))                                    \
  X(F, T, int, iSetDilgEndMs, (int i, int ms), (i, ms))                                      \
  X(F, T, int, iSetDilgOrigTxt, (int i, const char* v), (i, v))                              \
  X(F, T, int, iSetDilgRole, (int i, const char* v), (i, v))                                 \
  X(F, T, int, iSetDilgComment, (int i, const char* v), (i, v))                              \
  X(F, T, int, iSetVobSubHdr, (bool VsIC, const uint8_t* palette64, const uint8_t* colours16), \
    (VsIC, palette64, colours16))                                                            \
  X(F, T, int, iSetVobSubPacket, (int i, const uint8_t* bytes, int packetLen, int dataLen),  \
    (i, bytes, packetLen, dataLen))                                                          \
  X(F, T, const char*, iAddWord, (int i), (i))                                               \
  X(F, T, int, iSetWordStr, (int i, const char* word, const char* text), (i, word, text))    \
  X(S, T, IAuthor*, getIntfAuthor, (), ())

// Follows the target creator without audio, paragraph, role and word entries, and stores text
// through iSetDilgTranTxt instead of iSetDilgOrigTxt. iCreateNatvFile therefore needs only the
// dialogue count. In iSetVobSubPacket, packetLen comes before dataLen; both are int, so their
// order has to be kept by hand.
#define NM_SLOTS_CW_CREATE_NATV(X, T)                                                        \
  X(F, T, int, iCreateNatvFile, (const wchar_t* dirBaseName, int dilgCount), (dirBaseName, dilgCount)) \
  X(F, T, int, iUpdateNatvFile, (), ())                                                      \
  X(F, T, int, iSetHash, (const char* v), (v))                                               \
  X(F, T, int, iSetLang, (const char* v), (v))                                               \
  X(F, T, int, iSetDilgName, (int i, const char* v), (i, v))                                 \
  X(F, T, int, iSetDilgBeginMs, (int i, int ms), (i, ms))                                    \
  X(F, T, int, iSetDilgEndMs, (int i, int ms), (i, ms))                                      \
  X(F, T, int, iSetDilgTranTxt, (int i, const char* v), (i, v))                              \
  X(F, T, int, iSetDilgComment, (int i, const char* v), (i, v))                              \
  X(F, T, int, iSetVobSubHdr, (bool VsIC, const uint8_t* palette64, const uint8_t* colours16), \
    (VsIC, palette64, colours16))                                                            \
  X(F, T, int, iSetVobSubPacket, (int i, const uint8_t* bytes, int packetLen, int dataLen),  \
    (i, bytes, packetLen, dataLen))                                                          \
  X(S, T, IAuthor*, getIntfAuthor, (), ())

// There is no author entry, so all operations can be forwarded. iSetDilgDiff takes the dialogue
// first and the kind second: importance (kind 1) of dialogue 3 is set with (3, 1, value) here, but
// with (1, 3, value) on the open courseware. Both orders compile in both places.
#define NM_SLOTS_CW_CREATE_PRIV(X, T)                                                        \
  X(F, T, int, iCreatePrivFile, (const wchar_t* dirBaseName, int dilgCount), (dirBaseName, dilgCount)) \
  X(F, T, int, iUpdatePrivFile, (), ())                                                      \
  X(F, T, int, iSetHash, (const char* v), (v))                                               \
  X(F, T, int, iSetLrnTotalS, (int mode, int v), (mode, v))                                  \
  X(F, T, int, iSetLrnFrst, (int mode, int v), (mode, v))                                    \
  X(F, T, int, iSetLrnLast, (int mode, int v), (mode, v))                                    \
  X(F, T, int, iSetLrnPos, (int mode, int v), (mode, v))                                     \
  X(F, T, int, iSetDilgName, (int i, const char* v), (i, v))                                 \
  X(F, T, int, iSetDilgBeginMs, (int i, int ms), (i, ms))                                    \
  X(F, T, int, iSetDilgEndMs, (int i, int ms), (i, ms))                                      \
  X(F, T, int, iSetDilgDiff, (int i, int kind, uint8_t value), (i, kind, value))

// The operations of the creators declared after their destructors, in slot order.
#define NM_SLOTS_CW_CREATE_TRGT_AFTER_DTOR(X, T) X(F, T, int, iGetSaveError, (), ())
// The same entry as in the target creator's list, under a separate name, so an operation can be
// added to one creator without moving or adding slots in the others.
#define NM_SLOTS_CW_CREATE_NATV_AFTER_DTOR(X, T) X(F, T, int, iGetSaveError, (), ())
// iGetSaveError gives 0 after a success but also after a failure with no known system error, such
// as a write refused before it began. Callers have to take success from the result of
// iUpdatePrivFile and use this number only for detail.
#define NM_SLOTS_CW_CREATE_PRIV_AFTER_DTOR(X, T) X(F, T, int, iGetSaveError, (), ())

// All three entries return interfaces and are kind S: the library's creator pointers do not
// convert to the program's classes of the same names, so an adapter has to return objects of the
// program's types.
#define NM_SLOTS_CW_CREATE(X, T)                                                             \
  X(S, T, ICwCreateTrgt*, getIntfTrgtCreate, (), ())                                         \
  X(S, T, ICwCreateNatv*, getIntfNatvCreate, (), ())                                         \
  X(S, T, ICwCreatePriv*, getIntfPrivCreate, (), ())

// The reading side of the target creator, though not its exact mirror: there are no role or word
// getters. iGetVobSubHdr returns present, palette, VsIC and colours in that order, whereas
// iSetVobSubHdr starts with VsIC. Two of its outputs are bool pointers and two are pointers to
// byte pointers, so exchanging either pair in the argument column would still compile.
#define NM_SLOTS_CW_GET_TRGT(X, T)                                                           \
  X(F, T, const char*, iGetHash, (), ())                                                     \
  X(F, T, const char*, iGetAuExtn, (), ())                                                   \
  X(F, T, int, iGetAuLenMs, (), ())                                                          \
  X(F, T, const char*, iGetLang, (), ())                                                     \
  X(F, T, const char*, iGetGroupNm, (), ())                                                  \
  X(F, T, const char*, iGetSubGroupNm, (), ())                                               \
  X(F, T, const char*, iGetCwNm, (), ())                                                     \
  X(F, T, int, iGetPrgpCount, (), ())                                                        \
  X(F, T, int, iGetPrgpEndMs, (int i, int* ms), (i, ms))                                     \
  X(F, T, int, iGetDilgCount, (), ())                                                        \
  X(F, T, const char*, iGetDilgName, (int i), (i))                                           \
  X(F, T, int, iGetDilgBeginMs, (int i), (i))                                                \
  X(F, T, int, iGetDilgEndMs, (int i), (i))                                                  \
  X(F, T, const char*, iGetDilgOrigTxt, (int i), (i))                                        \
  X(F, T, const char*, iGetDilgComment, (int i), (i))                                        \
  X(F, T, int, iGetVobSubHdr, (bool* present, const uint8_t** palette64, bool* VsIC,         \
                               const uint8_t** colours16), (present, palette64, VsIC, colours16)) \
  X(F, T, int, iGetVobSubPacket, (int i, bool* exists, const uint8_t** bytes, int* packetLen, \
                                  int* dataLen), (i, exists, bytes, packetLen, dataLen))     \
  X(S, T, IAuthor*, getIntfAuthor, (), ())

// Has the same two VobSub entries as the target reader, but no audio, group or paragraph entries;
// text is read through iGetDilgTranTxt. The shared names do not sit at equal positions: iGetLang
// is second here and fourth in the target list, so one list cannot stand in for the other.
#define NM_SLOTS_CW_GET_NATV(X, T)                                                           \
  X(F, T, const char*, iGetHash, (), ())                                                     \
  X(F, T, const char*, iGetLang, (), ())                                                     \
  X(F, T, int, iGetDilgCount, (), ())                                                        \
  X(F, T, const char*, iGetDilgName, (int i), (i))                                           \
  X(F, T, int, iGetDilgBeginMs, (int i), (i))                                                \
  X(F, T, int, iGetDilgEndMs, (int i), (i))                                                  \
  X(F, T, const char*, iGetDilgTranTxt, (int i), (i))                                        \
  X(F, T, const char*, iGetDilgComment, (int i), (i))                                        \
  X(F, T, int, iGetVobSubHdr, (bool* present, const uint8_t** palette64, bool* VsIC,         \
                               const uint8_t** colours16), (present, palette64, VsIC, colours16)) \
  X(F, T, int, iGetVobSubPacket, (int i, bool* exists, const uint8_t** bytes, int* packetLen, \
                                  int* dataLen), (i, exists, bytes, packetLen, dataLen))     \
  X(S, T, IAuthor*, getIntfAuthor, (), ())

// iGetDilgDiff returns the level as an unsigned byte and takes the dialogue before the kind. The
// open courseware's getter takes the kind first and returns a signed char, so a level of 200 can
// be returned here but not there. All entries are kind F, as no interface is handed out.
#define NM_SLOTS_CW_GET_PRIV(X, T)                                                           \
  X(F, T, const char*, iGetHash, (), ())                                                     \
  X(F, T, int, iGetLrnTotalS, (int mode), (mode))                                            \
  X(F, T, int, iGetLrnFrst, (int mode), (mode))                                              \
  X(F, T, int, iGetLrnLast, (int mode), (mode))                                              \
  X(F, T, int, iGetLrnPos, (int mode, int* pos), (mode, pos))                                \
  X(F, T, int, iGetDilgCount, (), ())                                                        \
  X(F, T, const char*, iGetDilgName, (int i), (i))                                           \
  X(F, T, int, iGetDilgBeginMs, (int i), (i))                                                \
  X(F, T, int, iGetDilgEndMs, (int i), (i))                                                  \
  X(F, T, uint8_t, iGetDilgDiff, (int i, int kind), (i, kind))

// iLoadFromDirBaseName takes no load mode here, unlike the operation of the same name on the open
// courseware, so the two entries are not interchangeable. Native and history scripts each have
// their own existence query beside iGetIsLoaded, so a caller can ask about them separately from
// the load.
#define NM_SLOTS_CW_GET(X, T)                                                                \
  X(S, T, ICwGetTrgt*, getIntfTrgtGet, (), ())                                               \
  X(S, T, ICwGetNatv*, getIntfNatvGet, (), ())                                               \
  X(S, T, ICwGetPriv*, getIntfPrivGet, (), ())                                               \
  X(S, T, int, iLoadFromDirBaseName, (const wchar_t* dirBaseName), (dirBaseName))            \
  X(S, T, bool, iGetIsLoaded, (), ())                                                        \
  X(S, T, bool, iGetNatvExist, (), ())                                                       \
  X(S, T, bool, iGetPrivExist, (), ())

// Learning-mode settings (NiCwSetting).

#define NM_SLOTS_SET_DRAW_DILG(X, T)                                   \
  X(F, T, bool, iGetShowTarget, (), ())                                \
  X(F, T, bool, iSetShowTarget, (bool show), (show))                   \
  X(F, T, bool, iGetShowNative, (), ())                                \
  X(F, T, bool, iSetShowNative, (bool show), (show))

// In the settings lists a setter's result type follows its value: flag setters return bool, the
// others int. An entry with int in place of bool here would no longer match the library's
// signature. No destructor follows this list in the program's class, so these two operations are
// all its slots.
#define NM_SLOTS_SET_DICTIONARY(X, T)                                  \
  X(F, T, bool, iGetPopDict, (), ())                                   \
  X(F, T, bool, iSetPopDict, (bool pop), (pop))

// Expanded once, in ISettingPlayCtrlBase, and inherited by the time and dialogue variants. The
// destructor comes after these eight operations and the dialogue variant's own operations after
// that, so an entry added here moves every slot of NM_SLOTS_SET_PLAY_CTRL_DILG as well.
#define NM_SLOTS_SET_PLAY_CTRL_BASE(X, T)                              \
  X(F, T, int, iGetMtrlEnd, (), ())                                    \
  X(F, T, int, iSetMtrlEnd, (int value), (value))                      \
  X(F, T, int, iGetPrgpEndOper, (), ())                                \
  X(F, T, int, iSetPrgpEndOper, (int value), (value))                  \
  X(F, T, bool, iGetPrgpMode, (), ())                                  \
  X(F, T, bool, iSetPrgpMode, (bool value), (value))                   \
  X(F, T, int, iGetPrgpRepeatTimes, (), ())                            \
  X(F, T, int, iSetPrgpRepeatTimes, (int value), (value))

// Holds only what the dialogue variant adds to its base. An operation of the base must not be
// repeated here: with the same signature it would override the inherited slot instead of taking a
// new one, and the positions would no longer agree with the list.
#define NM_SLOTS_SET_PLAY_CTRL_DILG(X, T)                              \
  X(F, T, int, iGetNxtDlgOper, (), ())                                 \
  X(F, T, int, iSetNxtDlgOper, (int value), (value))                   \
  X(F, T, int, iGetRepeatTimes, (), ())                                \
  X(F, T, int, iSetRepeatTimes, (int value), (value))                  \
  X(F, T, int, iGetIntervalBtwnDilgs, (), ())                          \
  X(F, T, int, iSetIntervalBtwnDilgs, (int value), (value))            \
  X(F, T, int, iGetCmpRltn, (), ())                                    \
  X(F, T, int, iSetCmpRltn, (int value), (value))                      \
  X(F, T, int, iGetCmpNum, (), ())                                     \
  X(F, T, int, iSetCmpNum, (int value), (value))

// Shares names with NM_SLOTS_SET_PLAY_CTRL_BASE but not positions. The iGetNxtDlgOper pair stands
// in the middle, so iGetPrgpMode is the seventh operation here and the fifth there. Neither list
// can replace the other, even where only the common operations are used.
#define NM_SLOTS_PLAY_RULE_BASE(X, T)                                  \
  X(F, T, int, iGetMtrlEnd, (), ())                                    \
  X(F, T, int, iSetMtrlEnd, (int value), (value))                      \
  X(F, T, int, iGetPrgpEndOper, (), ())                                \
  X(F, T, int, iSetPrgpEndOper, (int value), (value))                  \
  X(F, T, int, iGetNxtDlgOper, (), ())                                 \
  X(F, T, int, iSetNxtDlgOper, (int value), (value))                   \
  X(F, T, bool, iGetPrgpMode, (), ())                                  \
  X(F, T, bool, iSetPrgpMode, (bool value), (value))                   \
  X(F, T, int, iGetPrgpRepeatTimes, (), ())                            \
  X(F, T, int, iSetPrgpRepeatTimes, (int value), (value))

// Adds just the tempo, as a percentage; paragraph, repeat and end handling come from
// IPlayRuleBase, which the class inherits. iGetTempo also occurs in the repeat list, but on an
// unrelated interface.
#define NM_SLOTS_PLAY_EXTN_RULE(X, T)                                  \
  X(F, T, int, iGetTempo, (), ())                                      \
  X(F, T, int, iSetTempo, (int percent), (percent))

// The pause is read and written in different shapes: iGetPause takes a structure to fill and
// returns a pointer to one, while iSetPause takes type and value as two numbers. Forwarding
// iGetPause unchanged requires SPlayPause to be the same type for program and library, because
// nothing converts the pointer on the way.
#define NM_SLOTS_PLAY_DILG_RULE_REPEAT(X, T)                           \
  X(F, T, int, iGetRptTms, (), ())                                     \
  X(F, T, int, iSetRptTms, (int times), (times))                       \
  X(F, T, SPlayPause*, iGetPause, (SPlayPause* out), (out))            \
  X(F, T, int, iSetPause, (int type, int value), (type, value))        \
  X(F, T, int, iGetTempo, (), ())                                      \
  X(F, T, int, iSetTempo, (int percent), (percent))                    \
  X(F, T, int, iGetNoise, (), ())                                      \
  X(F, T, int, iSetNoise, (int noise), (noise))

// The only addition to IPlayRuleBase. The simple rule has a single repeat object for the whole
// rule, so the call needs no item or index.
#define NM_SLOTS_PLAY_DILG_RULE_SMPL(X, T)                             \
  X(S, T, IPlayDilgRuleRepeat*, getIntfRepeat, (), ())

// Common to medium and complex items, which both inherit it virtually and add their own list. A
// change here therefore affects both item kinds. iGetEn and its setter use bool; the other entries
// work with int.
#define NM_SLOTS_PLAY_DILG_RULE_ITEM_BASE(X, T)                        \
  X(F, T, int, iGetType, (), ())                                       \
  X(F, T, int, iSetType, (int value), (value))                         \
  X(F, T, bool, iGetEn, (), ())                                        \
  X(F, T, bool, iSetEn, (bool value), (value))                         \
  X(F, T, int, iGetItemParam, (), ())                                  \
  X(F, T, int, iSetItemParam, (int value), (value))                    \
  X(F, T, int, iGetCmpNt, (), ())                                      \
  X(F, T, int, iSetCmpNt, (int value), (value))                        \
  X(F, T, int, iGetCmpNum, (), ())                                     \
  X(F, T, int, iSetCmpNum, (int value), (value))

// Medium rules keep their repeat settings on the item, where the simple rule has them on the rule
// itself. Callers have to fetch an item first and ask that for the repeat object.
#define NM_SLOTS_PLAY_DILG_RULE_ITEM_MEDIUM(X, T)                      \
  X(S, T, IPlayDilgRuleRepeat*, getIntfRepeat, (), ())

// A complex item has a name and, unlike a medium one, no repeat object. The name getter is
// forwarded, so the caller receives the library's own text pointer and not a copy.
#define NM_SLOTS_PLAY_DILG_RULE_ITEM_CMPLX(X, T)                       \
  X(F, T, const char*, iGetItemName, (), ())                           \
  X(F, T, int, iSetItemName, (const char* name), (name))

// Both lookups take one int and return the same type, so passing an index to getIntfItemByType
// compiles and asks for something else. Use getIntfItem together with iGetItemCount to walk the
// items, and getIntfItemByType when the dialogue class is known.
#define NM_SLOTS_PLAY_DILG_RULE_MEDIUM(X, T)                                   \
  X(F, T, int, iGetItemCount, (), ())                                          \
  X(S, T, IPlayDilgRuleItemMedium*, getIntfItemByType, (int dilgClass), (dilgClass)) \
  X(S, T, IPlayDilgRuleItemMedium*, getIntfItem, (int index), (index))

// The same three operations as the medium list but with another item type as result. That type is
// part of the signature, so the lists have to stay separate and a change to one usually needs its
// counterpart in the other.
#define NM_SLOTS_PLAY_DILG_RULE_CMPLX(X, T)                                    \
  X(F, T, int, iGetItemCount, (), ())                                          \
  X(S, T, IPlayDilgRuleItemCmplx*, getIntfItemByType, (int dilgClass), (dilgClass)) \
  X(S, T, IPlayDilgRuleItemCmplx*, getIntfItem, (int index), (index))

// iGetRuleType and iSetRuleType carry the rule type as a number, while each rule kind has a getter
// of its own with its own result type. Only getIntfRuleMedium takes a type, so it can be asked for
// more than one medium rule; the simple and complex getters take nothing.
#define NM_SLOTS_PLAY_LSTN_RULES_MGR(X, T)                                     \
  X(F, T, int, iGetRuleType, (), ())                                           \
  X(F, T, int, iSetRuleType, (int type), (type))                               \
  X(S, T, IPlayDilgRuleSmpl*, getIntfRuleSmpl, (), ())                         \
  X(S, T, IPlayDilgRuleMedium*, getIntfRuleMedium, (int type), (type))         \
  X(S, T, IPlayDilgRuleCmplx*, getIntfRuleCmplx, (), ())

// getIntfPlayCtrl returns the time variant here and the dialogue variant in the other two modes.
// The modes have no common base class, so code that serves several of them must handle each type
// separately.
#define NM_SLOTS_SET_EXTN(X, T)                                                \
  X(S, T, ISettingDrawDilg*, getIntfDrawDilg, (), ())                          \
  X(S, T, ISettingDictionary*, getIntfDictionary, (), ())                      \
  X(S, T, ISettingPlayCtrlTime*, getIntfPlayCtrl, (), ())                      \
  X(S, T, IPlayExtnRule*, getIntfPlayRule, (), ())

// Begins with the same two entries as the other modes, then returns the dialogue variant of the
// playback control. The rules manager is found in this mode only; NM_SLOTS_SET_EXTN has a single
// play rule in that position.
#define NM_SLOTS_SET_LISTEN(X, T)                                              \
  X(S, T, ISettingDrawDilg*, getIntfDrawDilg, (), ())                          \
  X(S, T, ISettingDictionary*, getIntfDictionary, (), ())                      \
  X(S, T, ISettingPlayCtrlDilg*, getIntfPlayCtrl, (), ())                      \
  X(S, T, IPlayLstnRulesMgr*, getIntfRulesMgr, (), ())

// Equals the first three entries of the listening list. The classes are still unrelated, so a
// pointer to one does not convert to the other in spite of the matching positions.
#define NM_SLOTS_SET_IMITATE(X, T)                                             \
  X(S, T, ISettingDrawDilg*, getIntfDrawDilg, (), ())                          \
  X(S, T, ISettingDictionary*, getIntfDictionary, (), ())                      \
  X(S, T, ISettingPlayCtrlDilg*, getIntfPlayCtrl, (), ())

// Entry point of all settings lists: every other settings interface is reached through one of
// these three. Each is kind S, because the whole tree below it consists of program types that
// differ from the library's.
#define NM_SLOTS_CW_IFO_SETTING(X, T)                                          \
  X(S, T, ISettingExtn*, getIntfExtn, (), ())                                  \
  X(S, T, ISettingListen*, getIntfListen, (), ())                              \
  X(S, T, ISettingImitate*, getIntfImitate, (), ())

// The operations of ICwIfoModi declared after its destructor, in slot order.
#define NM_SLOTS_CW_IFO_MODI_AFTER_DTOR(X, T)                                                \
  X(F, T, int, iInsDilgs, (int i, int count, const int* beginMs, const int* endMs),         \
    (i, count, beginMs, endMs))                                                              \
  X(F, T, int, iDelDilgs, (int first, int count), (first, count))

// Expands a slot list into pure virtual operations.
#define NM_SLOT_DECLARE(kind, target, result, name, params, args) virtual result name params = 0;
