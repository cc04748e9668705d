#include "fiskwire.h"
