#include "checker/inventory.h"
