/*
 * Hands out the VEXILOR_VERSION macro's text, which main prints after the program name.
 */
#include "app/version.h"

const char* VexilorVersion()
{
    return VEXILOR_VERSION;
}
