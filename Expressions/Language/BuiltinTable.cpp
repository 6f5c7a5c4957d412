#include "BuiltinTable.h"

#include "ConsoleBuiltins.h"
#include "ConversionFunctions.h"
#include "ExprError.h"
#include "MathFunctions.h"
#include "NoiseFunctions.h"
#include "SceneBuiltins.h"
#include "Statements.h"
#include "VectorFunctions.h"
#include "symbol.h"
#include "value.h"

namespace {

struct Constant {
  const char* name;
  double number;
};

// speed_of_light and deg_per_rad are the rounded values expressions have always seen, not
// 299792458 and 180/pi.
const Constant kConstants[kConstantCount] = {
    {"pi", 3.141592653589793},     {"acres_per_sq_km", 247.1},
    {"air_density", 1.293},        {"air_mol_mass", 0.02897},
    {"atm_per_psi", 0.06804},      {"avogadro", 6.022e23},
    {"boltzmann", 1.3807e-23},     {"speed_of_light", 299792500},
    {"cm_per_in", 2.54},           {"coulomb_const", 8987550000},
    {"deg_per_rad", 57.2958},      {"earth_esc_spd", 11200},
    {"earth_grav", 9.80665},       {"earth_mass", 5.98e24},
    {"earth_radius", 6370000},     {"earth_to_moon", 384400000},
    {"earth_to_sun", 149600000000}, {"erg_per_joule", 10000000},
    {"eulers_const", 0.5772156649015329}, {"false", 0},
    {"ft_per_m", 3.280839895},     {"gas_const", 8.314},
    {"gauss_per_tesla", 10000},    {"gm_per_oz", 28.34952313},
    {"golden_ratio", 1.618033988749895}, {"hbar", 1.05459e-34},
    {"joule_per_btu", 1054.35},    {"joule_per_cal", 4.184},
    {"joule_per_ftlb", 1.356},     {"joule_per_kwh", 3600000},
    {"kg_per_slug", 14.59},        {"km_per_mi", 1.609344},
    {"knots_per_mph", 0.86897624}, {"lbs_per_kg", 2.204622622},
    {"lit_per_gal", 3.785411784},  {"moon_grav", 1.62},
    {"moon_mass", 7.35e22},        {"moon_period", 2360448},
    {"moon_radius", 1738000},      {"oz_per_gal", 128},
    {"pasc_per_atm", 101325},      {"pasc_per_psi", 6895},
    {"pasc_per_torr", 133.32},     {"solar_const", 1350},
    {"speed_of_sound", 331},       {"sun_mass", 1.99e30},
    {"sun_radius", 698000000},     {"true", 1},
    {"watts_per_hp", 745.712},     {"zero_deg_cels", 273.15},
};

bool IsPlainVariable(const symbol* s) {
  return s->tag == symbol_VARIABLE || s->tag == symbol_STRUCT;
}

}  // namespace

void initSystemVars() {
  // Symbols of an earlier filling are freed, not dropped, when the table is filled again.
  symbol::delete_hash_tableSystem();
  symbol::init_hash_tableSystem();
  initSystemVars_functions();
  initSystemVars_consts();
}

void initUserVars() { symbol::init_hash_tableUser(); }

void initSystemVars_functions() {
  // The order only decides the order of symbols within a bucket.
  symbol::addSystemFunction("abs", _fabsl);
  symbol::addSystemFunction("alias", _alias);
  symbol::addSystemFunction("angle", Angle);
  symbol::addSystemFunction("av", _average);
  symbol::addSystemFunction("placeat", _beat);
  symbol::addSystemFunction("beep", _beep);
  symbol::addSystemFunction("ceil", _ceill);
  symbol::addSystemFunction("console", _consolemsg);
  symbol::addSystemFunction("coord", _coord);
  symbol::addSystemFunction("setup", _setup);
  symbol::addSystemFunction("create_cross", create_cross);
  symbol::addSystemFunction("create_box", create_box);
  symbol::addSystemFunction("create_joint", create_joint);
  symbol::addSystemFunction("create_bone", create_bone);
  symbol::addSystemFunction("create_camera", create_camera);
  symbol::addSystemFunction("create_cameralight", create_cameralight);
  symbol::addSystemFunction("create_parallellight", create_parallellight);
  symbol::addSystemFunction("create_radiallight", create_radiallight);
  symbol::addSystemFunction("create_ambientlight", create_ambientlight);
  symbol::addSystemFunction("create_spotlight", create_spotlight);
  symbol::addSystemFunction("create_tubelight", create_tubelight);
  symbol::addSystemFunction("create_radialdomeilluminator", create_radialdomeilluminator);
  symbol::addSystemFunction("create_radialboxilluminator", create_radialboxilluminator);
  symbol::addSystemFunction("create_smoker", create_smoker);
  symbol::addSystemFunction("doublearray", _doublearray);
  symbol::addSystemFunction("cross", Cross);
  symbol::addSystemFunction("deg", deg);
  symbol::addSystemFunction("delta", _delta);
  symbol::addSystemFunction("distance", Distance);
  symbol::addSystemFunction("dnoise", PerlinNoiseVector);
  symbol::addSystemFunction("else", _else);
  symbol::addSystemFunction("exists", _existsobject);
  symbol::addSystemFunction("exp", _expl);
  symbol::addSystemFunction("fact", _factorial);
  symbol::addSystemFunction("floor", _floorl);
  symbol::addSystemFunction("fmod", _fmodl);
  symbol::addSystemFunction("for", _for);
  symbol::addSystemFunction("hermite", _hermite);
  symbol::addSystemFunction("if", _if);
  symbol::addSystemFunction("length", Length);
  symbol::addSystemFunction("linstep", _linstep);
  symbol::addSystemFunction("log", _logl);
  symbol::addSystemFunction("log10", _log10l);
  symbol::addSystemFunction("lookat", _lookat);
  symbol::addSystemFunction("max", _max);
  symbol::addSystemFunction("min", _min);
  symbol::addSystemFunction("noise", PerlinNoise_1D);
  symbol::addSystemFunction("noise2d", PerlinNoise_2D);
  symbol::addSystemFunction("noise3d", PerlinNoise_3D);
  symbol::addSystemFunction("noise4d", PerlinNoise_4D_wrap);
  symbol::addSystemFunction("numberstring", _numberstring);
  symbol::addSystemFunction("pow", _powl);
  symbol::addSystemFunction("rad", rad);
  symbol::addSystemFunction("random", _random);
  symbol::addSystemFunction("rand", _random);
  symbol::addSystemFunction("round", _roundl);
  symbol::addSystemFunction("seed", myseed);
  symbol::addSystemFunction("speed", _speed);
  symbol::addSystemFunction("sign", sign);
  symbol::addSystemFunction("smoothstep", _smoothstep);
  symbol::addSystemFunction("spat", Spat);
  symbol::addSystemFunction("sqr", _sqrl);
  symbol::addSystemFunction("sqrt", _sqrtl);
  symbol::addSystemFunction("string", _num2str);
  symbol::addSystemFunction("textstring", _textstring);
  symbol::addSystemFunction("trunc", _truncl);
  symbol::addSystemFunction("unit", _unitvector);
  symbol::addSystemFunction("vec", _vec_of_3_doubles);
  symbol::addSystemFunction("makevec", _vec);
  symbol::addSystemFunction("vec4", _vec4_of_4_doubles);
  symbol::addSystemFunction("makevec4", _vec4);
  symbol::addSystemFunction("vspeed", _speed);
  symbol::addSystemFunction("while", _while);
  symbol::addSystemFunction("sin", _sinl);
  symbol::addSystemFunction("acos", _acosl);
  symbol::addSystemFunction("asin", _asinl);
  symbol::addSystemFunction("atan", _atanl);
  symbol::addSystemFunction("clamp", clamp);
  symbol::addSystemFunction("cos", _cosl);
  symbol::addSystemFunction("cosh", _coshl);
  symbol::addSystemFunction("sinh", _sinhl);
  symbol::addSystemFunction("tan", _tanl);
  symbol::addSystemFunction("tanh", _tanhl);
  symbol::addSystemFunction("xcomp", _xcomponent);
  symbol::addSystemFunction("ycomp", _ycomponent);
  symbol::addSystemFunction("zcomp", _zcomponent);
}

void initSystemVars_consts() {
  for (const Constant& c : kConstants)
    symbol::addSystem(symbol_VARIABLE, c.name)->GetValue()->setFloat(c.number);
}

bool _alias(value* stack, int32_t argcount, calcDataRec* data) {
  if (argcount == 2 && stack[1].var != nullptr && stack[2].var != nullptr &&
      IsPlainVariable(stack[1].var)) {
    stack[1].var->real_symbol = stack[2].var;
    return true;
  }
  error(data, stack[0].pos, stack[argcount].posEnd, "alias works only with 2 symbols", -1);
  return false;
}

bool _doublearray(value* stack, int32_t argcount, calcDataRec* data) {
  const value& variable = stack[1];
  if (argcount != 2) {
    error(data, variable.pos, variable.posEnd, "function takes 2 arguments", 19);
    return false;
  }
  if (variable.var == nullptr) {
    error(data, variable.pos, variable.posEnd, "variable expected", 5);
    return false;
  }
  symbol* s = variable.var;
  if (!IsPlainVariable(s) || !s->GetValue()->isNone()) {
    error(data, variable.pos, variable.posEnd, "uninitialized variable expected", 5);
    return false;
  }
  const int32_t count = stack[2].getInteger();
  // Each element is a whole value; an absurd count would exhaust the host's memory.
  if (count > kMaxArrayElements) {
    error(data, stack[2].pos, stack[2].posEnd, "array too large", 19);
    return false;
  }
  // The array is built on the variable itself, so that it outlives the call.
  s->GetValue()->createArray(count);
  return true;
}
