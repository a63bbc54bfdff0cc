#include "platform/find_file.h"
