/*
 * Does nothing here, since the standard streams are already connected.
 */
#include "platform/console.h"

void UseParentConsole() {}
