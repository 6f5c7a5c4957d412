#ifndef RVEXPORTS_H
#define RVEXPORTS_H

// The two exports of a compiled expression's library, declared before its prefix header
// defines them: C names, and the only symbols the library shows.
struct CalculatorDataRec;

extern "C" {
__attribute__((visibility("default"))) extern unsigned char ravlexion_md5[17];
__attribute__((visibility("default"))) void ravlexion(CalculatorDataRec* calcData);
}

#endif
