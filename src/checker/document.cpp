#include "checker/document.h"
