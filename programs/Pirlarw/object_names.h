// programs/Pirlarw/object_names.h - the object names of the windows'
// controls: an array's control is "name(index)", a single control its name.
#pragma once

#include <QString>

inline QString indexed(const char *name, int index)
{
    return QString("%1(%2)").arg(name).arg(index);
}

// The widget, given its object name.
template <class W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}
