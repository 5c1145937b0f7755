#include "shell/Version.h"
