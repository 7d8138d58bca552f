/*
 * Writes a buffer in one go: open, write and commit stop at the first failure, and *replaced is
 * set only on success.
 */
#include "platform/output_file.h"

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, std::string* error, bool* replaced,
                    ExistingFile existing)
{
    OutputFile file;
    if (!file.open(path, error, existing) || !file.write(bytes, size, error) || !file.commit(error)) return false;
    if (replaced) *replaced = file.replacedExisting();
    return true;
}
