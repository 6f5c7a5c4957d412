#ifndef MODELMATRIX_H
#define MODELMATRIX_H

// A 4 x 4 matrix of doubles, row-major: m[r][c]. Points are row vectors, so a point
// (x, y, z) becomes (x, y, z, 1) x M: rows 0 to 2 hold the linear part and row 3 the
// translation. Every builder below keeps column 3 at (0, 0, 0, 1), so the matrices stay
// affine. A plain 128-byte value that records embed and copy freely.
struct ModelMatrix {
    double m[4][4];
};

static_assert(sizeof(ModelMatrix) == 128, "a matrix is sixteen doubles");

// Four doubles of a rotation quaternion.
struct ModelQuaternion {
    double q0, q1, q2, q3;
};

extern const ModelMatrix kIdentityMatrix;

void SetIdentityMatrix(ModelMatrix* matrix);
void ResetMatrix(ModelMatrix* matrix);
void CopyIdentityMatrix(ModelMatrix* matrix);
void CopyMatrix(ModelMatrix* target, const ModelMatrix* source);

// Within single precision: importers store their matrices as floats often enough that an
// exact test would call most identities transforms.
bool IsIdentityMatrix(const ModelMatrix* matrix);

// target = target x source; source must be another matrix.
void MultiplyMatrix(ModelMatrix* target, const ModelMatrix* source);
// target = source x target; source must be another matrix.
void PreMultiplyMatrix(ModelMatrix* target, const ModelMatrix* source);

// The builders multiply from the right: matrix = matrix x T.
void TranslateMatrix(ModelMatrix* matrix, double dx, double dy, double dz);
void RotateMatrixX(ModelMatrix* matrix, double sine, double cosine);
void RotateMatrixY(ModelMatrix* matrix, double sine, double cosine);
void RotateMatrixZ(ModelMatrix* matrix, double sine, double cosine);
// About (x, y, z), not necessarily unit length; a zero axis leaves the matrix alone.
void RotateMatrixAxis(ModelMatrix* matrix, double x, double y, double z, double radians);
// Factors closer to zero than 1e-10 become +-1e-10, so the matrix stays invertible.
void ScaleMatrix(ModelMatrix* matrix, double sx, double sy, double sz);
void NegateMatrixZ(ModelMatrix* matrix);
// Appends a rotation that takes the Z axis onto the direction (dx, dy, dz).
void AlignMatrixZ(ModelMatrix* matrix, double dx, double dy, double dz);

// Inverse of an affine matrix. A singular source is not detected (infinities result). The
// source is taken by value, so it may be the result.
void InvertMatrix(ModelMatrix* result, ModelMatrix source);
// Stores the sixteen values in row order with columns 1 and 2 exchanged; the values may be
// the matrix's own.
void SetMatrixSwappingYZ(ModelMatrix* matrix, const double values[16]);
// Identity for a zero quaternion.
void QuaternionToMatrix(const ModelQuaternion* quaternion, ModelMatrix* matrix);

// (x, y, z, 1) x matrix; column 3 is ignored (no perspective divide).
void TransformPoint(double* x, double* y, double* z, const ModelMatrix* matrix);
void TransformFloatPoint(float* x, float* y, float* z, const ModelMatrix* matrix);
// The same on three consecutive singles (a coordinate's position).
void TransformCoordinate(float point[3], const ModelMatrix* matrix);
// (x, y, z) x the upper 3 x 3, made unit length; (0, 0, 1) when the result has no length.
void TransformNormal(double* x, double* y, double* z, const ModelMatrix* matrix);

#endif
