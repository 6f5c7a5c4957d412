#ifndef SKETCHFORMAT_H
#define SKETCHFORMAT_H

// Sketch scenes: text in the "styleguide" language, whose object types and attributes come
// from the converter's resource file ('Styl' 1000, with the prelude of default objects in
// 'TEXT' 2000). One group per assembly and per shape, nested as the assemblies nest.
bool ImportSketch();

#endif
