#ifndef BUILTINLIST_H
#define BUILTINLIST_H

// The language's built-in functions and statements in their registration order, and its named
// constants: the one list the system table is filled from (BuiltinTable.cpp) and that compiled
// expressions bind their names with (the compiler bundle's prefix header), so that both reach
// the same functions and the same numbers.
//
// RV_BUILTINS(X) calls X(name, function, form) per built-in. The form says how compiled code
// reaches it:
//   TYPED        by its signature, one of the typed classes of ExprFunctionTypes.h
//   TYPE         the type of that name constructs its values with it (vec, vec4, string)
//   FIRST        generic; the result is a vec when the first argument is one, else a number
//   NUMBER, VEC, VEC4, TEXT   generic, with a result of that type
//   SOURCE       generic on a source channel; the result has the channel's type
//   COORD        generic on a position channel; the result has the channel's type
//   STATEMENT    a control statement, which compiled code writes as C++'s own
//   INTERPRETED  no call of compiled code: it works on the interpreter's symbols or writes
//                to the host at once (the compile walk writes setup, and alias where it always
//                runs, in their meaning; doublearray it refuses)
// The built-ins of the host's scene (create_..., exists, lookat, placeat) and beep are
// generic: a compiled expression's copy of the language reaches the scene through the plug-in
// (ExprSceneCalls).
#define RV_BUILTINS(X)                                                   \
  X(abs, _fabsl, TYPED)                                                  \
  X(alias, _alias, INTERPRETED)                                          \
  X(angle, Angle, TYPED)                                                 \
  X(av, _average, FIRST)                                                 \
  X(placeat, _beat, VEC)                                                 \
  X(beep, _beep, NUMBER)                                                 \
  X(ceil, _ceill, TYPED)                                                 \
  X(console, _consolemsg, NUMBER)                                        \
  X(coord, _coord, COORD)                                                \
  X(setup, _setup, INTERPRETED)                                          \
  X(create_cross, create_cross, NUMBER)                                  \
  X(create_box, create_box, NUMBER)                                      \
  X(create_joint, create_joint, NUMBER)                                  \
  X(create_bone, create_bone, NUMBER)                                    \
  X(create_camera, create_camera, NUMBER)                                \
  X(create_cameralight, create_cameralight, NUMBER)                      \
  X(create_parallellight, create_parallellight, NUMBER)                  \
  X(create_radiallight, create_radiallight, NUMBER)                      \
  X(create_ambientlight, create_ambientlight, NUMBER)                    \
  X(create_spotlight, create_spotlight, NUMBER)                          \
  X(create_tubelight, create_tubelight, NUMBER)                          \
  X(create_radialdomeilluminator, create_radialdomeilluminator, NUMBER)  \
  X(create_radialboxilluminator, create_radialboxilluminator, NUMBER)    \
  X(create_smoker, create_smoker, NUMBER)                                \
  X(doublearray, _doublearray, INTERPRETED)                              \
  X(cross, Cross, TYPED)                                                 \
  X(deg, deg, TYPED)                                                     \
  X(delta, _delta, SOURCE)                                               \
  X(distance, Distance, TYPED)                                           \
  X(dnoise, PerlinNoiseVector, TYPED)                                    \
  X(else, _else, STATEMENT)                                              \
  X(exists, _existsobject, NUMBER)                                       \
  X(exp, _expl, TYPED)                                                   \
  X(fact, _factorial, TYPED)                                             \
  X(floor, _floorl, TYPED)                                               \
  X(fmod, _fmodl, TYPED)                                                 \
  X(for, _for, STATEMENT)                                                \
  X(hermite, _hermite, FIRST)                                            \
  X(if, _if, STATEMENT)                                                  \
  X(length, Length, TYPED)                                               \
  X(linstep, _linstep, TYPED)                                            \
  X(log, _logl, TYPED)                                                   \
  X(log10, _log10l, TYPED)                                               \
  X(lookat, _lookat, VEC)                                                \
  X(max, _max, FIRST)                                                    \
  X(min, _min, FIRST)                                                    \
  X(noise, PerlinNoise_1D, TYPED)                                        \
  X(noise2d, PerlinNoise_2D, TYPED)                                      \
  X(noise3d, PerlinNoise_3D, TYPED)                                      \
  X(noise4d, PerlinNoise_4D_wrap, NUMBER)                                \
  X(numberstring, _numberstring, TEXT)                                   \
  X(pow, _powl, TYPED)                                                   \
  X(rad, rad, TYPED)                                                     \
  X(random, _random, FIRST)                                              \
  X(rand, _random, FIRST)                                                \
  X(round, _roundl, TYPED)                                               \
  X(seed, myseed, TYPED)                                                 \
  X(speed, _speed, SOURCE)                                               \
  X(sign, sign, TYPED)                                                   \
  X(smoothstep, _smoothstep, TYPED)                                      \
  X(spat, Spat, TYPED)                                                   \
  X(sqr, _sqrl, TYPED)                                                   \
  X(sqrt, _sqrtl, TYPED)                                                 \
  X(string, _num2str, TYPE)                                              \
  X(textstring, _textstring, TEXT)                                       \
  X(trunc, _truncl, TYPED)                                               \
  X(unit, _unitvector, TYPED)                                            \
  X(vec, _vec_of_3_doubles, TYPE)                                        \
  X(makevec, _vec, VEC)                                                  \
  X(vec4, _vec4_of_4_doubles, TYPE)                                      \
  X(makevec4, _vec4, VEC4)                                               \
  X(vspeed, _speed, SOURCE)                                              \
  X(while, _while, STATEMENT)                                            \
  X(sin, _sinl, TYPED)                                                   \
  X(acos, _acosl, TYPED)                                                 \
  X(asin, _asinl, TYPED)                                                 \
  X(atan, _atanl, TYPED)                                                 \
  X(clamp, clamp, TYPED)                                                 \
  X(cos, _cosl, TYPED)                                                   \
  X(cosh, _coshl, TYPED)                                                 \
  X(sinh, _sinhl, TYPED)                                                 \
  X(tan, _tanl, TYPED)                                                   \
  X(tanh, _tanhl, TYPED)                                                 \
  X(xcomp, _xcomponent, TYPED)                                           \
  X(ycomp, _ycomponent, TYPED)                                           \
  X(zcomp, _zcomponent, TYPED)

// RV_CONSTANTS(X) calls X(name, number, spelling) per constant, in registration order. The
// spelling is KEYWORD for the two whose names are C++ keywords (true and false: compiled code
// reads them as C++'s own, which have the same numbers), NAME for the others.
// speed_of_light and deg_per_rad are the rounded values expressions have always seen, not
// 299792458 and 180/pi.
#define RV_CONSTANTS(X)                       \
  X(pi, 3.141592653589793, NAME)              \
  X(acres_per_sq_km, 247.1, NAME)             \
  X(air_density, 1.293, NAME)                 \
  X(air_mol_mass, 0.02897, NAME)              \
  X(atm_per_psi, 0.06804, NAME)               \
  X(avogadro, 6.022e23, NAME)                 \
  X(boltzmann, 1.3807e-23, NAME)              \
  X(speed_of_light, 299792500, NAME)          \
  X(cm_per_in, 2.54, NAME)                    \
  X(coulomb_const, 8987550000, NAME)          \
  X(deg_per_rad, 57.2958, NAME)               \
  X(earth_esc_spd, 11200, NAME)               \
  X(earth_grav, 9.80665, NAME)                \
  X(earth_mass, 5.98e24, NAME)                \
  X(earth_radius, 6370000, NAME)              \
  X(earth_to_moon, 384400000, NAME)           \
  X(earth_to_sun, 149600000000, NAME)         \
  X(erg_per_joule, 10000000, NAME)            \
  X(eulers_const, 0.5772156649015329, NAME)   \
  X(false, 0, KEYWORD)                        \
  X(ft_per_m, 3.280839895, NAME)              \
  X(gas_const, 8.314, NAME)                   \
  X(gauss_per_tesla, 10000, NAME)             \
  X(gm_per_oz, 28.34952313, NAME)             \
  X(golden_ratio, 1.618033988749895, NAME)    \
  X(hbar, 1.05459e-34, NAME)                  \
  X(joule_per_btu, 1054.35, NAME)             \
  X(joule_per_cal, 4.184, NAME)               \
  X(joule_per_ftlb, 1.356, NAME)              \
  X(joule_per_kwh, 3600000, NAME)             \
  X(kg_per_slug, 14.59, NAME)                 \
  X(km_per_mi, 1.609344, NAME)                \
  X(knots_per_mph, 0.86897624, NAME)          \
  X(lbs_per_kg, 2.204622622, NAME)            \
  X(lit_per_gal, 3.785411784, NAME)           \
  X(moon_grav, 1.62, NAME)                    \
  X(moon_mass, 7.35e22, NAME)                 \
  X(moon_period, 2360448, NAME)               \
  X(moon_radius, 1738000, NAME)               \
  X(oz_per_gal, 128, NAME)                    \
  X(pasc_per_atm, 101325, NAME)               \
  X(pasc_per_psi, 6895, NAME)                 \
  X(pasc_per_torr, 133.32, NAME)              \
  X(solar_const, 1350, NAME)                  \
  X(speed_of_sound, 331, NAME)                \
  X(sun_mass, 1.99e30, NAME)                  \
  X(sun_radius, 698000000, NAME)              \
  X(true, 1, KEYWORD)                         \
  X(watts_per_hp, 745.712, NAME)              \
  X(zero_deg_cels, 273.15, NAME)

#endif
