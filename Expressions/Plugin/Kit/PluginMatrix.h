#ifndef PLUGINMATRIX_H
#define PLUGINMATRIX_H

#include "DCoordinate.h"
#include "Matrix4.h"

#include <cstdint>

// The plug-in kit's matrix functions. A transform inserted in front applies first, because
// points are multiplied on the left.

void InitMatrix4(Matrix4* m);
// m = insert x m; insert may be m itself.
void InsertMatrix4(Matrix4* m, const Matrix4* insert);

// m = m x R, R a rotation about one axis given by its sine and cosine.
void XRotateMatrix4(Matrix4* m, double sine, double cosine);
void YRotateMatrix4(Matrix4* m, double sine, double cosine);
void ZRotateMatrix4(Matrix4* m, double sine, double cosine);

// p = p x m with w = 1; column 3 of m is not read.
void TransformDCoordinate(DCoordinate* p, const Matrix4* m);

// result = the inverse of srcMatrix. A singular matrix still gives an answer, holding
// infinities or not-a-number values.
void InvertMatrix4(Matrix4* result, Matrix4 srcMatrix);

// The LU steps of InvertMatrix4: elimination in place with scaled partial pivoting (pivot
// receives the row order), and the solution of m x = b for one right-hand side (b is used up).
void PivotGauss4(Matrix4* m, int32_t pivot[4]);
void PivotSolve4(const Matrix4* m, double b[4], double x[4], const int32_t pivot[4]);

#endif
