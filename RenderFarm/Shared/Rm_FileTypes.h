#ifndef RM_FILETYPES_H
#define RM_FILETYPES_H

// The file types both farm programs register, in this order: "exe" 'APPL' 'HVAM', "txt"
// 'TEXT' 'ttxt', "pct" 'PICT' 'ogle', "mov" 'MooV' 'TVOD', "img" 'HVDI' 'HVAM', "fac" 'FACT'
// 'HVAM'. The file-system package must be up.
void Rm_RegisterFileTypes();

#endif
