#include "checker/usage.h"
