#include "checker/tag_scanner.h"
