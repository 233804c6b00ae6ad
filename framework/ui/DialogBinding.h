#pragma once
// Binding a dialog's widgets to its plain logic class: controls are found by their ids (the
// objectName "id" + the number), and texts go between the widgets and the logic's byte strings.
#include <QString>
#include <QWidget>
#include <string>

QString ControlName(int id);

// The control with that id among the dialog's children, or null.
QWidget* FindControl(const QWidget& dialog, int id);
template <class Widget>
Widget* FindControlAs(const QWidget& dialog, int id) {
    return qobject_cast<Widget*>(FindControl(dialog, id));
}
// Moves the focus to the control with that id, when there is one.
void FocusControl(const QWidget& dialog, int id);

QString ToText(const std::string& bytes);

// What the widget shows, into the logic's field; the field keeps its bytes while the widget still
// shows them, so a name that is not valid UTF-8 survives a save without an edit.
void ReadText(const QString& shown, std::string& field);
