/*
 * A borderless line edit, hidden until edit() lays it over a cell; it emits left() when the focus
 * moves elsewhere in the window, so Return applies the name by focusing leaveTo, while Escape
 * hides the editor first and emits nothing.
 */
#include "app/NameEditor.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace app {

NameEditor::NameEditor(QWidget* parent, QWidget* leaveTo) : QLineEdit(parent), leaveTo_(leaveTo)
{
    setObjectName(QStringLiteral("edt"));
    setFrame(false);
    hide();
}

void NameEditor::edit(const QRect& cell, const QString& name)
{
    setGeometry(cell);
    setText(name);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void NameEditor::keepFocus()
{
    // Does nothing while hidden, so a finished edit is not reopened.
    if (isVisible())
        setFocus(Qt::OtherFocusReason);
}

void NameEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Window switches and opened popups leave the edit pending instead of applying it.
    const bool leftTheWindow = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (isVisible() && !leftTheWindow)
        emit left();
}

void NameEditor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();  // hidden first, so that losing the focus applies nothing
        leaveTo_->setFocus(Qt::OtherFocusReason);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: leaveTo_->setFocus(Qt::OtherFocusReason); return;
    default: QLineEdit::keyPressEvent(event);
    }
}

}  // namespace app
