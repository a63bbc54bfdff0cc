#include "checker/resolver.h"
