// The temporary files the POSIX safe writer makes beside a file: their names,
// the lock each holds while its write is under way, and the removal of those a
// killed write left.
#pragma once

#include <string>

namespace vostrel::posixtemp {

// The last part of a path, and a name in a folder.
std::string NameOf(const std::string &path);
std::string Join(const std::string &folder, const std::string &name);

// Removes every file of the prefix in the folder that no writer holds.
void RemoveLeftovers(const std::string &folder, const std::string &prefix);

// Makes a new temporary file of the prefix in the folder, for writing; lock
// is a second descriptor holding its lock, to be closed once it has been
// renamed or removed. -1 with errno on failure.
int CreateTemporary(const std::string &folder, const std::string &prefix, std::string &name, int &lock);

} // namespace vostrel::posixtemp
