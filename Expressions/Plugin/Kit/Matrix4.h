#ifndef MATRIX4_H
#define MATRIX4_H

// One row of a Matrix4.
struct Matrix4Row {
    double x;
    double y;
    double z;
    double w;
};

// A 4 x 4 matrix of doubles, row-major. Points are row vectors multiplied on the left
// (p' = p x M) with the translation in row 3, the layout the host hands its transforms in.
// The names are views of the same 16 doubles.
union Matrix4 {
    double matrixData[16];
    double matrix[4][4];
    Matrix4Row mv[4];
    struct {
        double m00, m01, m02, m03;
        double m10, m11, m12, m13;
        double m20, m21, m22, m23;
        double m30, m31, m32, m33;
    } m;
    struct {
        Matrix4Row mv0, mv1, mv2, mv3;
    } v;
};

static_assert(sizeof(Matrix4) == 16 * sizeof(double), "Matrix4 must be 16 packed doubles");

#endif
