// Writing the results to a text file without ever leaving a cut-off one.
#pragma once

#include <QString>

#include <string_view>

namespace vostrel {

// Writes exactly these bytes to the file at path. A plain file is replaced only
// once the new bytes are complete, so after a failure the earlier file is
// untouched; a device, FIFO or linked file is written in place. Throws
// TAppError with the message for a file that cannot be created or a write that
// falls short.
void SaveAnsiText(const QString &path, std::string_view bytes);

} // namespace vostrel
