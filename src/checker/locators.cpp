#include "checker/locators.h"
