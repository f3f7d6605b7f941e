#pragma once
// Every level-script type of the family, for code that looks at more than one of them.
#include "farming/DefaultScript.h"
#include "farming/L10_Script.h"
#include "farming/L1_Script.h"
#include "farming/L7_Script.h"
#include "farming/Level1.h"
#include "farming/Return_Farm.h"
#include "farming/Spraying_Level.h"
#include "farming/HalfFeild.h"
#include "farming/Tractor_Tutorial_Script.h"
#include "farming/Tutorial_Script.h"
