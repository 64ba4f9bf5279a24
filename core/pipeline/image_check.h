// Whether an image file fits the dictionary module of a type, as the host's image checks ask.
#pragma once

#include <string>

class FileCache;

// True when the file passes the module's image check. A file the cache does not hold is opened
// for the check and released after it; a file that cannot be opened fails.
bool check_image_file(FileCache* cache, const std::string& name, int file_type, int dict_type);
