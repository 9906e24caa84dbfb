// db/objdesig.cpp - designation texts of objects.
#include "db/objdesig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/stmtbuild.h"
#include "core/mdsc_builder.h"

namespace {

// Builds the text that names one object to a user, either by expanding a name pattern or by
// joining "title:value" pieces. The elements shown are the key of identifier 0 plus a description
// attribute, or the default display fields when neither exists. Their values come from the
// caller's descriptor when it holds every one, else from a database read when the caller allows
// it, else from whatever the descriptor does hold. Small helpers supply each element's title and
// printable value, and the finished text is malloc'ed for the caller.
constexpr const char *kArea = "Dynamic Transactions";

// Presence is judged by the index, not by the value, so an element with a null value counts as
// held.
bool holds(const MDscEl *obj, const char *name)
{
    short idx = -1;
    if (obj)
        MDscFindValue(obj, name, &idx);
    return idx >= 0;
}

// The title of an element: the dictionary text of its attribute's external
// name, else the element's name.
std::string title_of(const char *cls, const char *element)
{
    char cls_buf[33] = {};
    const char *field = nullptr;
    // A prefix in the element name, as in "ITEM:DESCRIPTION", selects the class whose metadata is
    // asked; cls serves for bare names.
    mdsc_split_class_name(cls, element, cls_buf, &field);
    ClassAttr *a = nullptr;
    if (get_attr_descriptor(cls_buf[0] ? cls_buf : cls, field ? field : element, &a, 0) == RC_OK && a &&
        a->ATTR_EXT_NAME[0]) {
        char text[256] = {};
        if (DICT_GetAccess(a->ATTR_EXT_NAME, text, sizeof text, 2) == RC_OK && text[0]) {
            std::string t = text;
            str_rtrim(t);
            return t;
        }
    }
    return element;
}

// Values that are not strings are converted by setting them into a temporary string element. A
// failed conversion gives empty text, not an error.
std::string value_text(const MDscEl &el)
{
    if (!el.value)
        return "";
    if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE) {
        std::string s = static_cast<const char *>(el.value);
        str_rtrim(s);
        return s;
    }
    MDscEl *tmp = nullptr;
    std::string out;
    if (MDscAddEl(&tmp, 1, "V", KDT_STR_TYPE, 64, 0, nullptr) == RC_OK &&
        MDscSetValueTypeN(tmp, 0, el.type, 0, el.value) == RC_OK && tmp[0].value)
        out = static_cast<const char *>(tmp[0].value);
    // The element may exist although a later step failed, so its release depends on the pointer
    // alone.
    if (tmp)
        MDscFree(tmp, 1);
    str_rtrim(out);
    return out;
}

char *dup(const std::string &s)
{
    char *p = static_cast<char *>(std::malloc(s.size() + 1));
    if (p)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

} // namespace

Rc ETRN_DfltDescriptionName(const char *cls, char *result)
{
    TraceScope trace("ETRN_DfltDescriptionName");
    result[0] = '\0';
    char key[33];
    obj_class_key(cls, key);
    std::string own = std::string(key) + "_NAME";
    // A 27-character key still fits with "_NAME" (32); a 28-character key gives 33 and goes
    // straight to DESCRIPTION.
    if (own.size() <= 32 && is_class_attribute(key, own.c_str()) == RC_OK) {
        std::snprintf(result, 33, "%s", own.c_str());
        return RC_OK;
    }
    if (is_class_attribute(key, "DESCRIPTION") == RC_OK) {
        std::snprintf(result, 33, "DESCRIPTION");
        return RC_OK;
    }
    return RC_NOT_FOUND;
}

// *result stays null on every return but RC_OK. The pattern branch reads the record whatever
// retrieve says; retrieve governs only the title form.
Rc ETRN_ObjectDesignation(const char *cls, const char *pattern, const char *description_attr, const MDscEl *object,
                          short retrieve, char **result)
{
    TraceScope trace("ETRN_ObjectDesignation");
    *result = nullptr;
    char key[33];
    obj_class_key(cls, key);

    if (pattern && *pattern) {
        MDscOwner rec;
        Rc rc = MDscCreateDBObj(&rec.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, key);
        if (rc != RC_OK)
            return rc;
        rc = db_retrieve(key, 0, object, rec.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
        // Other results, such as not found, go on: the pattern is then expanded over the caller's
        // own object.
        if (rc == RC_FAILED || rc == RC_DB_ERROR || rc == RC_LOCKED)
            return rc;
        char *text = mgen_MDsc(pattern, rc == RC_OK ? rec.d : object, 0);
        if (!text)
            return mess_report("S-0201-COMM-SYNTAX_ERROR", kArea, 1, pattern);
        *result = text;
        return RC_OK;
    }

    // The elements to show: the main key and the description, else the
    // attributes shown by default (titled form).
    MDscOwner show;
    bool titled = false;
    Rc rc = MDscCreateIdentObj(&show.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, key, 0);
    if (rc == RC_FAILED)
        return rc;
    // What a failed builder left must go first, or the description would be appended to a partial
    // key.
    if (rc != RC_OK && show.d) {
        MDscFree(show.d, 1);
        show.d = nullptr;
    }
    char descr[33] = {};
    if (description_attr && *description_attr)
        std::snprintf(descr, sizeof descr, "%s", description_attr);
    else
        (void)ETRN_DfltDescriptionName(key, descr);
    // A description attribute that is already part of the key is not shown twice.
    if (descr[0] && !holds(show.d, descr)) {
        rc = MDscAddEl(&show.d, 1, descr, KDT_STR_TYPE, 32, 0, nullptr);
        if (rc != RC_OK)
            return rc;
    }
    if (!show.d || !show.d[0].name) {
        if (show.d)
            MDscFree(show.d, 1);
        show.d = nullptr;
        rc = MDscCreateDsplByDflt(&show.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, key, 2);
        if (rc != RC_OK)
            return rc;
        titled = true;
    }

    bool all_held = true;
    // One missing element is enough to leave the copy path: key and description wanted, only the
    // key held, means a read.
    for (short i = 0; show.d[i].name; ++i)
        all_held = all_held && holds(object, show.d[i].name);
    const MDscEl *source = show.d;
    MDscOwner shown_part;
    if (all_held) {
        DescrBuilder(show.d).copy(object, 0);
    } else {
        bool read = false;
        if (retrieve) {
            MDscOwner ident;
            bool has_ident = MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, key, 0) == RC_OK;
            bool by_key = has_ident && ident.d;
            // The object serves as key only when it holds every key element; otherwise its
            // identity pair is tried.
            for (short i = 0; by_key && ident.d[i].name; ++i)
                by_key = holds(object, ident.d[i].name);
            MDscOwner id;
            const MDscEl *lookup = nullptr;
            if (by_key) {
                lookup = object;
            } else if (holds(object, "ZZ_ID") && holds(object, "DB_ZZ_ID") &&
                       ETRN_MDscCreateMDscID(&id.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, object,
                                             nullptr) == RC_OK) {
                lookup = id.d;
            }
            if (lookup) {
                rc = db_retrieve(key, 0, lookup, show.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
                // Not found is no failure here: the text then falls back on what the object holds.
                if (rc != RC_OK && rc != RC_NOT_FOUND)
                    return rc;
                read = rc == RC_OK;
            }
        }
        if (!read) {
            // Only what the object holds; all of its elements when it holds none of them.
            std::vector<short> positions;
            for (short i = 0; show.d[i].name; ++i)
                if (holds(object, show.d[i].name))
                    positions.push_back(i);
            if (positions.empty()) {
                source = object;
            } else {
                // With three elements to show and only the second held, positions is {1}, so the
                // absent ones leave no empty titles.
                rc = MDscCreateMDscPart(&shown_part.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, show.d,
                                        positions.data(), static_cast<short>(positions.size()));
                if (rc != RC_OK)
                    return rc;
                DescrBuilder(shown_part.d).copy(object, 0);
                source = shown_part.d;
            }
        }
    }

    std::string text;
    // Titles T1, T2 with values a, b give "T1:a T2:b", or "T1=T1:a,T2=T2:b" in the titled form.
    for (short i = 0; source && source[i].name; ++i) {
        if (i > 0)
            text += titled ? "," : " ";
        std::string title = title_of(key, source[i].name);
        if (titled)
            text += title + "=";
        text += title + ":" + value_text(source[i]);
    }
    *result = dup(text);
    if (!*result)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    return RC_OK;
}
