/*
 * Finds controls by object name and converts their texts.
 */
#include "framework/ui/DialogBinding.h"

#include <QWidget>

QString ControlName(int id) {
    return QStringLiteral("id%1").arg(id);
}

QWidget* FindControl(const QWidget& dialog, int id) {
    return dialog.findChild<QWidget*>(ControlName(id));
}

void FocusControl(const QWidget& dialog, int id) {
    if (QWidget* control = FindControl(dialog, id)) {
        control->setFocus();
    }
}

QString ToText(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

void ReadText(const QString& shown, std::string& field) {
    // Compares decoded text: a field holding an invalid byte decodes to the same replacement
    // character the widget shows, so its bytes stay.
    if (shown != ToText(field)) {
        field = shown.toStdString();
    }
}
