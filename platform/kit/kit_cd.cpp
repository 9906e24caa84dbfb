// platform/kit/kit_cd.cpp - client-data records on widgets and menu actions.
#include "platform/kit/kit_qt.h"

#include <QVariant>

namespace {

constexpr const char *kRecord = "vpdmCD";
constexpr const char *kKind = "vpdmCDKind";
// Counts the holders that exist, so a count that keeps growing points to objects that are not
// destroyed.
long g_live = 0;

// Owns one record; a child of the object it hangs on, so it goes with it.
class CDHolder : public QObject {
public:
    CDHolder(QObject *owner, void *record, void (*deleter)(void *)) : QObject(owner), record_(record), deleter_(deleter)
    {
        setObjectName("qt_vpdm_cd");
        ++g_live;
    }
    ~CDHolder() override
    {
        // Without a deleter the record is left alone and stays with whoever made it.
        if (deleter_)
            deleter_(record_);
        --g_live;
    }
    void *record() const { return record_; }

private:
    void *record_;
    void (*deleter_)(void *);
};

CDHolder *holder_of(const QObject *object)
{
    for (QObject *child : object->children())
        if (auto *h = dynamic_cast<CDHolder *>(child))
            return h;
    return nullptr;
}

} // namespace

void kit_attach_client_data(QObject *object, int kind, void *record, void (*deleter)(void *))
{
    if (!object)
        return;
    // Frees the previous record through its own deleter, so a record with a deleter must not be
    // attached again to the same object.
    delete holder_of(object);
    new CDHolder(object, record, deleter);
    object->setProperty(kRecord, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    object->setProperty(kKind, kind);
}

void *kit_client_data(const QObject *object)
{
    if (!object)
        return nullptr;
    const QVariant v = object->property(kRecord);
    // A detached object stores 0 and so gives null, just like one that never had a record.
    return v.isValid() ? reinterpret_cast<void *>(v.value<quintptr>()) : nullptr;
}

int kit_client_data_kind(const QObject *object)
{
    // The kind property outlives a detach, so the record is tested first and the kind then reads
    // as 0.
    return object && kit_client_data(object) ? object->property(kKind).toInt() : 0;
}

void kit_detach_client_data(QObject *object)
{
    // Only hides the record: the holder stays and still frees it when the object goes or another
    // record is attached.
    if (object)
        object->setProperty(kRecord, QVariant::fromValue(quintptr(0)));
}

long kit_live_client_data()
{
    return g_live;
}
