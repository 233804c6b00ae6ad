/*
 * Registers the compiled-in Qt resources; the macro works only outside a namespace.
 */
#include "resources/Resources.h"

#include <QtGlobal>

void InitTessivoResources() {
    Q_INIT_RESOURCE(resources);
}
