#pragma once
// A window's controls as the tests see them: found by object name (each
// control's name is its key in the language file), never through members,
// so that a window keeps its controls to itself.

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace halvex {

namespace formtest {

// The one control called `name` anywhere under `form`, as a T.  A missing
// control, one of another type or two of the same name fail the test; the
// exception ends it there rather than letting it use a null pointer.
template <class T>
T* control(const QWidget& form, const char* name) {
    const QString key = QString::fromLatin1(name);
    const QList<QObject*> named = form.findChildren<QObject*>(key);
    std::string fault;
    if (named.isEmpty())
        fault = "has no control named";
    else if (named.size() > 1)
        fault = "has more than one control named";
    else if (dynamic_cast<T*>(named.front()) == nullptr)
        fault = std::string("has a ") + named.front()->metaObject()->className() + " named";
    if (!fault.empty()) {
        const std::string message = form.metaObject()->className() + (" " + fault) + " \"" + name + "\"";
        ADD_FAILURE() << message;
        throw std::logic_error(message);
    }
    return dynamic_cast<T*>(named.front());
}

}  // namespace formtest

}  // namespace halvex
