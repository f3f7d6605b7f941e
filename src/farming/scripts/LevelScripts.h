#pragma once
// Every level-script type of the family, for code that looks at more than one of them.
#include "farming/scripts/DefaultScript.h"
#include "farming/scripts/L10_Script.h"
#include "farming/scripts/L1_Script.h"
#include "farming/scripts/L7_Script.h"
#include "farming/scripts/Level1.h"
#include "farming/scripts/Return_Farm.h"
#include "farming/scripts/Spraying_Level.h"
#include "farming/scripts/HalfFeild.h"
#include "farming/scripts/Tractor_Tutorial_Script.h"
#include "farming/scripts/Tutorial_Script.h"
