#include "PluginMatrix.h"

#include <cmath>

void InitMatrix4(Matrix4* m)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            m->matrix[row][col] = row == col ? 1.0 : 0.0;
}

void InsertMatrix4(Matrix4* m, const Matrix4* insert)
{
    // Both operands are copied before m is written, since insert may be m.
    const Matrix4 a = *insert;
    const Matrix4 b = *m;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a.matrix[row][k] * b.matrix[k][col];
            m->matrix[row][col] = sum;
        }
    }
}

namespace {

// Turns the columns from and to of every row: from' = cos from - sin to, to' = cos to +
// sin from. A rotation about one axis turns the other two: y towards z about x, z towards x
// about y, x towards y about z.
void RotateColumns(Matrix4* m, int from, int to, double sine, double cosine)
{
    for (int i = 0; i < 4; ++i) {
        const double a = m->matrix[i][from];
        const double b = m->matrix[i][to];
        m->matrix[i][from] = cosine * a - sine * b;
        m->matrix[i][to] = cosine * b + sine * a;
    }
}

}  // namespace

void XRotateMatrix4(Matrix4* m, double sine, double cosine)
{
    RotateColumns(m, 1, 2, sine, cosine);
}

void YRotateMatrix4(Matrix4* m, double sine, double cosine)
{
    RotateColumns(m, 2, 0, sine, cosine);
}

void ZRotateMatrix4(Matrix4* m, double sine, double cosine)
{
    RotateColumns(m, 0, 1, sine, cosine);
}

void TransformDCoordinate(DCoordinate* p, const Matrix4* m)
{
    const double x = p->x;
    const double y = p->y;
    const double z = p->z;
    const double (*a)[4] = m->matrix;
    p->x = x * a[0][0] + y * a[1][0] + z * a[2][0] + a[3][0];
    p->y = x * a[0][1] + y * a[1][1] + z * a[2][1] + a[3][1];
    p->z = x * a[0][2] + y * a[1][2] + z * a[2][2] + a[3][2];
}

void PivotGauss4(Matrix4* m, int32_t pivot[4])
{
    double (*a)[4] = m->matrix;
    double scale[4];
    for (int i = 0; i < 4; ++i) {
        pivot[i] = i;
        double largest = 0.0;
        for (int j = 0; j < 4; ++j) {
            const double size = std::fabs(a[i][j]);
            if (size > largest)
                largest = size;
        }
        scale[i] = largest;
    }
    for (int k = 0; k < 3; ++k) {
        // The strict comparison keeps the first candidate on ties and the order unchanged
        // when every candidate is 0 (a zero row's ratio is 0/0, which never compares larger).
        double best = 0.0;
        int bestIndex = k;
        for (int j = k; j < 4; ++j) {
            const int row = pivot[j];
            const double ratio = std::fabs(a[row][k]) / scale[row];
            if (ratio > best) {
                best = ratio;
                bestIndex = j;
            }
        }
        const int32_t swap = pivot[k];
        pivot[k] = pivot[bestIndex];
        pivot[bestIndex] = swap;

        const int pivotRow = pivot[k];
        for (int j = k + 1; j < 4; ++j) {
            const int row = pivot[j];
            const double factor = a[row][k] / a[pivotRow][k];
            for (int c = k + 1; c < 4; ++c)
                a[row][c] -= factor * a[pivotRow][c];
            a[row][k] = factor;
        }
    }
}

void PivotSolve4(const Matrix4* m, double b[4], double x[4], const int32_t pivot[4])
{
    const double (*a)[4] = m->matrix;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 4; ++j)
            b[pivot[j]] -= a[pivot[j]][i] * b[pivot[i]];

    x[3] = b[pivot[3]] / a[pivot[3]][3];
    for (int i = 2; i >= 0; --i) {
        double sum = 0.0;
        for (int j = i + 1; j < 4; ++j)
            sum += x[j] * a[pivot[i]][j];
        x[i] = (b[pivot[i]] - sum) / a[pivot[i]][i];
    }
}

void InvertMatrix4(Matrix4* result, Matrix4 srcMatrix)
{
    int32_t pivot[4];
    PivotGauss4(&srcMatrix, pivot);
    for (int i = 0; i < 4; ++i) {
        double b[4] = {0.0, 0.0, 0.0, 0.0};
        b[i] = 1.0;
        double x[4];
        PivotSolve4(&srcMatrix, b, x, pivot);
        for (int j = 0; j < 4; ++j)
            result->matrix[j][i] = x[j];
    }
}
