// gui/frm_dump.cpp - the text form of a loaded frame.
//
//   FRAME <id> title="<title>" templ=<id> modal=<n>
//     EVENT type=<n> cond=<name> method=<id> activ=<obj> options="<text>"
//   OBJECT <id> kind=<n> class=<class> templ=<id> vis=<n> internal=<Entity|Array|none>
//     EVENT ...
//     FIELD <id> name=<attr> class=<class> alias=<alias> kind=<n> type=<n> len=<n> vis=<n> access=<n> ref=<type>
//       EVENT ...
#include "gui/frm_dump.h"

#include "core/entity.h"

#include <cstdio>

namespace {

// Renders a loaded frame as text by walking it from the top: the frame line, then each object
// followed by its fields, with the events of each placed right after it. Everything is appended to
// one string handed down by reference, so the output follows the order of the arrays. The indent
// argument alone shows whose events are printed: two blanks for the frame or an object, four for a
// field.
void events(std::string &out, const FrmEvent *list, short count, const char *indent)
{
    char line[512];
    for (short i = 0; i < count; ++i) {
        const FrmEvent &e = list[i];
        std::snprintf(line, sizeof line, "%sEVENT type=%d cond=%s method=%s activ=%s options=\"%s\"\n", indent,
                      e.event_type, e.cond_name, e.method_id, e.activ_obj != nullptr ? e.activ_obj->id : "", e.options);
        out += line;
    }
}

// Null is tested first, so an object without an internal object can be passed; a kind that is
// neither array nor entity prints as "other".
const char *internal_kind(const DataObj *obj)
{
    if (obj == nullptr)
        return "none";
    return obj->kind == OBJ_ARRAY ? "Array" : obj->kind == OBJ_ENTITY ? "Entity" : "other";
}

} // namespace

std::string FRM_DumpFrame(const FrmFrame *frame)
{
    std::string out;
    // A null frame gives an empty string, unlike a frame without objects, which still prints its
    // FRAME line.
    if (frame == nullptr)
        return out;
    char line[512];
    std::snprintf(line, sizeof line, "FRAME %s title=\"%s\" templ=%s modal=%d\n", frame->FRM_ID, frame->title,
                  frame->templ_id, frame->modal);
    out += line;
    events(out, frame->events, frame->event_count, "  ");
    for (short i = 0; i < frame->object_count; ++i) {
        const FrmObject &o = frame->objects[i];
        std::snprintf(line, sizeof line, "OBJECT %s kind=%d class=%s templ=%s vis=%d internal=%s\n", o.id,
                      to_stored(o.kind), o.base_class, o.templ_id, o.visibility, internal_kind(o.internal));
        out += line;
        events(out, o.events, o.event_count, "  ");
        for (short k = 0; k < o.field_count; ++k) {
            const FrmField &f = o.fields[k];
            std::snprintf(line, sizeof line,
                          "  FIELD %s name=%s class=%s alias=%s kind=%d type=%d len=%d vis=%d access=%d ref=%s\n", f.id,
                          f.name, f.cls, f.alias, to_stored(f.kind), to_stored(f.data_type), f.data_length, f.visibility, f.access,
                          f.ref != nullptr ? f.ref->type_name : "");
            out += line;
            events(out, f.events, f.event_count, "    ");
        }
    }
    return out;
}
