#include "checker/value_reader.h"
