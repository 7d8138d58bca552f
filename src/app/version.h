/*
 * Declares the version text lookup that main prints for its version action.
 */
#pragma once
const char* VexilorVersion();
