// meth_subst.h - references in metadata texts and the substitution of "&"
// parameters in option texts, titles and command lines.
//
// A reference names a run-time value: CLD.entity.element, FRM.object.field,
// FRO.field, PFR.object.field, PFO.field, GLB.object:element, PCD.entity.element,
// STP.[class:]name, DFL.element, CTX.name, EVN.name, DTC.CURRENT/FOREVER,
// DIC.key, OPT.name, IOP.name, CFI.x, PFI.x or object:element (a current
// object of the calling frame or the frames that invoked it). Any other name
// is a glossary parameter, turned into a reference by the calling frame's
// glossary; a path naming another glossary parameter is followed, and a chain
// that comes back to a name already met is stopped and reported
// (S-0440-TRANS-METADATA_CYCLE).
//
// Substitution modes: 0 text (values replace their parameters; "[...]" marks
// an optional part, a backslash quotes the next character), 1 command line
// (the command is split into arguments first and each argument is filled on
// its own, so a value never becomes a second argument or shell syntax). The
// stored password and the connection text (PSWD, CNCT) are never substituted
// into a command line.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

#include <string>
#include <vector>

struct MDscEl;
struct DataObj;

enum MethRefKind : short {
    REF_CLD = 0,
    REF_FRM,
    REF_FRO,
    REF_PFR,
    REF_PFO,
    REF_STP,
    REF_DFL,
    REF_GLB,
    REF_CTX,
    REF_EVN,
    REF_DTC,
    REF_PCD,
    REF_DIC,
    REF_OPT,
    REF_IOP,
    REF_CFI,
    REF_PFI,
    REF_CURR_OBJ,
    REF_GLOSSARY
};

// The running tool's datasets in the process settings: tool_texts[i] is the
// file of dataset i + 1 (i < 5), tool_texts[METH_TOOL_DATASETS + i] its folder.
constexpr int METH_TOOL_DATASETS = 5;

constexpr short METH_SUBST_TEXT = 0;
constexpr short METH_SUBST_COMMAND = 1;

// The kind of a reference text and, in rest, what follows the prefix and its
// point (or, for kind 17, the whole text).
[[nodiscard]] short ECOM_Refr_CheckReference(const char *text, std::string &rest);

// A resolved value: the element (name, type, length, value). When owned is
// set the value was made for the call and the caller frees it with free().
// 1 found, 5 not found, 3 reported error (E-0109-COMM-INV_REFERENCE).
[[nodiscard]] Rc ECOM_Refr_FindValueByRef(const char *reference, MethCtx *ctx, FrmFrame *frame, FrmObject *object,
                                          Set *cld, MDscEl *out, short *owned);
// As above; a glossary name is first turned into a reference by the glossary
// of gloss_frame (none: the "*" rows).
[[nodiscard]] Rc ECOM_Refr_FindValue(const char *name, MethCtx *ctx, FrmFrame *gloss_frame, FrmFrame *frame,
                                     FrmObject *object, Set *cld, MDscEl *out, short *owned, short gloss_mode);

// The object a reference points into: the frame object (for the frame-object
// kinds) and its data object, or for CLD, DFL, GLB and current objects the
// data object alone. The element or field part is required but not used.
// 1 found, 5 not (also for other kinds), 3 reported error.
[[nodiscard]] Rc ECOM_Refr_FindObjByRef(const char *reference, MethCtx *ctx, FrmFrame *frame, FrmObject *object,
                                        Set *cld, FrmObject **out_object, DataObj **out_data);
// As above; a glossary name is first turned into a reference.
[[nodiscard]] Rc ECOM_Refr_FindObj(const char *name, MethCtx *ctx, FrmFrame *gloss_frame, FrmFrame *frame,
                                   FrmObject *object, Set *cld, FrmObject **out_object, DataObj **out_data,
                                   short gloss_mode);
// The object of the first parameter of text that points into one (DSET,
// AREA and AREAS stand for the frame's dataset list, PSWD for the current
// user). 1, 5 when none does, 3 reported error.
[[nodiscard]] Rc ECOM_PrmFindObj(MethCtx *ctx, FrmFrame *frame, FrmObject *object, Set *cld, const char *text,
                                 FrmObject **out_object, DataObj **out_data);

// A reference's value as text (empty for an empty value). 1, 5 or 3.
[[nodiscard]] Rc meth_ref_text(const char *name, MethCtx *ctx, std::string &value);

// Substitutes the parameters of text (trailing blanks cut). A mandatory
// parameter without value reports E-0116-COMM-PAR_NOT_DEFINED and gives 3; an
// optional one (inside brackets) gives 5 silently. No text on failure.
[[nodiscard]] Rc meth_substitute(MethCtx *ctx, const char *class_name, const char *text, std::string &out);
// The command line of text as an argument vector, each argument filled on its
// own. Empty args when the command is blank. 1, 5 or 3 as above.
[[nodiscard]] Rc meth_substitute_command(MethCtx *ctx, const char *text, std::vector<std::string> &args);

// The system's interface: frame, object and client data default to the
// context's; *out is malloc'ed (free()) and null on failure. In command-line
// mode the arguments are joined by blanks, each quoted when it needs it, so
// the text splits back into the same arguments.
[[nodiscard]] Rc ECOM_PrmSubstitution(MethCtx *ctx, FrmFrame *frame, FrmObject *object, Set *cld,
                                      const char *class_name, const char *text, char **out, short mode);
