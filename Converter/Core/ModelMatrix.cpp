/*
 * Builds, combines and inverts affine 4 x 4 matrices and applies them to points and normals. Since
 * points are row vectors, a transform multiplied on the right acts after those already in the
 * matrix, so the order of the builder calls is the order in which a point undergoes them. The
 * simple builders update the affected columns in place, while the axis rotation and the Z
 * alignment fill a whole matrix and pass it to MultiplyMatrix. Apart from the constant identity
 * there is no shared state.
 */
#include "ModelMatrix.h"

#include <cmath>

#include "ModelGeometry.h"

const ModelMatrix kIdentityMatrix = {{
    {1.0, 0.0, 0.0, 0.0},
    {0.0, 1.0, 0.0, 0.0},
    {0.0, 0.0, 1.0, 0.0},
    {0.0, 0.0, 0.0, 1.0},
}};

void SetIdentityMatrix(ModelMatrix* matrix)
{
    *matrix = kIdentityMatrix;
}

void ResetMatrix(ModelMatrix* matrix)
{
    *matrix = kIdentityMatrix;
}

void CopyIdentityMatrix(ModelMatrix* matrix)
{
    *matrix = kIdentityMatrix;
}

void CopyMatrix(ModelMatrix* target, const ModelMatrix* source)
{
    *target = *source;
}

// The translation row is tested as well. An off-diagonal 1e-9 gives 1.000000001, which rounds to
// 1.0f and passes; 1e-6 does not round away and fails. A NaN anywhere makes the answer false.
bool IsIdentityMatrix(const ModelMatrix* matrix)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const double value = matrix->m[r][c];
            // An off-diagonal element is compared as 1 + element, so that anything lost in
            // single precision next to 1.0 counts as zero.
            const float rounded = r == c ? static_cast<float>(value)
                                         : static_cast<float>(value + 1.0);
            if (rounded != 1.0f)
                return false;
        }
    }
    return true;
}

namespace {

// Returns a separate matrix because each element needs a whole row of a and a whole column of b,
// which writing in place would destroy.
ModelMatrix Product(const ModelMatrix& a, const ModelMatrix& b)
{
    ModelMatrix result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            result.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] +
                             a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
        }
    }
    return result;
}

} // namespace

void MultiplyMatrix(ModelMatrix* target, const ModelMatrix* source)
{
    const ModelMatrix left = *target;
    *target = Product(left, *source);
}

// Here the source acts on a point first and the old target second, the reverse of MultiplyMatrix.
void PreMultiplyMatrix(ModelMatrix* target, const ModelMatrix* source)
{
    const ModelMatrix right = *target;
    *target = Product(*source, right);
}

void TranslateMatrix(ModelMatrix* matrix, double dx, double dy, double dz)
{
    for (int r = 0; r < 4; ++r) {
        // In an affine matrix w is 0 in rows 0 to 2 and 1 in row 3, so only the translation
        // changes: an x translation of 5 with dx = 2 becomes 7.
        const double w = matrix->m[r][3];
        matrix->m[r][0] += w * dx;
        matrix->m[r][1] += w * dy;
        matrix->m[r][2] += w * dz;
    }
}

// The caller supplies sine and cosine of one angle; nothing checks that they belong together, and
// a pair whose squares do not sum to 1 scales as well. Sine 1 with cosine 0 turns the Y axis onto
// Z.
void RotateMatrixX(ModelMatrix* matrix, double sine, double cosine)
{
    for (int r = 0; r < 4; ++r) {
        // Both old values are saved first, because each new column is a mix of the two.
        const double m1 = matrix->m[r][1];
        const double m2 = matrix->m[r][2];
        matrix->m[r][1] = cosine * m1 - sine * m2;
        matrix->m[r][2] = sine * m1 + cosine * m2;
    }
}

// The signs differ from the X and Z versions because a positive turn about Y takes Z onto X.
void RotateMatrixY(ModelMatrix* matrix, double sine, double cosine)
{
    for (int r = 0; r < 4; ++r) {
        const double m0 = matrix->m[r][0];
        const double m2 = matrix->m[r][2];
        matrix->m[r][0] = cosine * m0 + sine * m2;
        matrix->m[r][2] = cosine * m2 - sine * m0;
    }
}

void RotateMatrixZ(ModelMatrix* matrix, double sine, double cosine)
{
    for (int r = 0; r < 4; ++r) {
        const double m0 = matrix->m[r][0];
        const double m1 = matrix->m[r][1];
        matrix->m[r][0] = cosine * m0 - sine * m1;
        matrix->m[r][1] = sine * m0 + cosine * m1;
    }
}

void RotateMatrixAxis(ModelMatrix* matrix, double x, double y, double z, double radians)
{
    const double lengthSquared = x * x + y * y + z * z;
    // Written as a negation so that a NaN length leaves the matrix alone too.
    if (!(lengthSquared > 0.0))
        return;
    const double length = std::sqrt(lengthSquared);
    x /= length;
    y /= length;
    z /= length;
    const double s = std::sin(radians);
    const double c = std::cos(radians);
    const double t = 1.0 - c;
    // This is the transpose of the column-vector form, to suit row vectors. For the axis (0, 0, 1)
    // row 0 is (c, s, 0), the same turn as RotateMatrixZ.
    const ModelMatrix rotation = {{
        {c + t * x * x, t * x * y + s * z, t * x * z - s * y, 0.0},
        {t * x * y - s * z, c + t * y * y, t * y * z + s * x, 0.0},
        {t * x * z + s * y, t * y * z - s * x, c + t * z * z, 0.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    MultiplyMatrix(matrix, &rotation);
}

namespace {

// The sign is kept so that a mirroring stays one: -1e-12 becomes -1e-10, while zero becomes 1e-10.
double ClampScaleFactor(double factor)
{
    if (std::fabs(factor) < 1e-10)
        return factor >= 0.0 ? 1e-10 : -1e-10;
    return factor;
}

} // namespace

void ScaleMatrix(ModelMatrix* matrix, double sx, double sy, double sz)
{
    const double factors[3] = {ClampScaleFactor(sx), ClampScaleFactor(sy), ClampScaleFactor(sz)};
    // Row 3 is included, so a translation already in the matrix is scaled along with the linear
    // part.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c)
            matrix->m[r][c] *= factors[c];
    }
}

// The same as multiplying from the right by a scale of (1, 1, -1), so it mirrors and reverses the
// handedness.
void NegateMatrixZ(ModelMatrix* matrix)
{
    for (int r = 0; r < 4; ++r)
        matrix->m[r][2] = -matrix->m[r][2];
}

void AlignMatrixZ(ModelMatrix* matrix, double dx, double dy, double dz)
{
    if (dx == 0.0 && dy == 0.0 && dz == 1.0)
        return;
    double nx = dx, ny = dy, nz = dz;
    NormalizeVector(&nx, &ny, &nz);
    // Catches what the exact test above lets through, such as (0, 0, 5), and also the zero vector,
    // which NormalizeVector turns into (0, 0, 1).
    if (nx == 0.0 && ny == 0.0 && nz == 1.0)
        return;

    // Near the Z axis the cross with Z is unreliable, so the helper comes from the X-Z plane.
    double ux, uy, uz;
    // Both helpers are perpendicular to n. For (0, 0, -1) the other branch would give a zero
    // vector; this one gives u = (-1, 0, 0) and then v = (0, 1, 0).
    if (std::fabs(nx) < 0.015625 && std::fabs(ny) < 0.015625) {
        ux = nz;
        uy = 0.0;
        uz = -nx;
    } else {
        ux = -ny;
        uy = nx;
        uz = 0.0;
    }
    NormalizeVector(&ux, &uy, &uz);
    double vx, vy, vz;
    CrossProduct(nx, ny, nz, ux, uy, uz, &vx, &vy, &vz);
    NormalizeVector(&vx, &vy, &vz);

    // The rows are the images of the X, Y and Z axes. As v is n x u, the three form a right-handed
    // set and nothing is mirrored. The direction (1, 0, 0) sends X to Y, Y to Z and Z to X.
    const ModelMatrix align = {{
        {ux, uy, uz, 0.0},
        {vx, vy, vz, 0.0},
        {nx, ny, nz, 0.0},
        {0.0, 0.0, 0.0, 1.0},
    }};
    MultiplyMatrix(matrix, &align);
}

void InvertMatrix(ModelMatrix* result, ModelMatrix source)
{
    // LU decomposition of the linear part with scaled partial pivoting, unrolled for three
    // rows; the multipliers are kept in place of the eliminated elements.
    double (*m)[4] = source.m;
    double scale[3];
    for (int i = 0; i < 3; ++i) {
        double largest = std::fabs(m[i][0]);
        if (std::fabs(m[i][1]) > largest)
            largest = std::fabs(m[i][1]);
        if (std::fabs(m[i][2]) > largest)
            largest = std::fabs(m[i][2]);
        scale[i] = 1.0 / largest;
    }

    // Each candidate is weighed against the largest element of its row, so a row of large numbers
    // does not win by size alone. With rows (1, 100, 0), (1, 1, 0) and (0, 0, 1) the weights are
    // 0.01, 1 and 0, and row 1 becomes the pivot.
    const double s0 = std::fabs(m[0][0]) * scale[0];
    const double s1 = std::fabs(m[1][0]) * scale[1];
    const double s2 = std::fabs(m[2][0]) * scale[2];
    int pivot, a, b;
    if (s0 >= s1) {
        if (s0 >= s2) {
            pivot = 0; a = 1; b = 2;
        } else {
            pivot = 2; a = 1; b = 0;
        }
    } else {
        if (s1 >= s2) {
            pivot = 1; a = 0; b = 2;
        } else {
            pivot = 2; a = 1; b = 0;
        }
    }

    // Rows are never moved in memory; pivot, a and b record the elimination order, and every later
    // step must go through them.
    const int others[2] = {a, b};
    for (int r : others) {
        const double f = m[r][0] / m[pivot][0];
        m[r][0] = f;
        m[r][1] -= f * m[pivot][1];
        m[r][2] -= f * m[pivot][2];
    }

    // Exchanging the indices also carries along the multipliers stored in column 0, so the solving
    // below stays consistent.
    if (std::fabs(m[b][1]) * scale[b] > std::fabs(m[a][1]) * scale[a]) {
        const int swap = a;
        a = b;
        b = swap;
    }
    const double g = m[b][1] / m[a][1];
    m[b][1] = g;
    m[b][2] -= g * m[a][2];

    ModelMatrix inverse;
    // Each pass solves for one column of the inverse: forward through the multipliers with a unit
    // vector as right side, then backward from x2 to x0. Only rows were permuted, so the unknowns
    // come out in their natural order.
    for (int j = 0; j < 3; ++j) {
        double y[3] = {0.0, 0.0, 0.0};
        y[j] = 1.0;
        const double yPivot = y[pivot];
        const double yA = y[a] - m[a][0] * yPivot;
        const double yB = y[b] - (m[b][1] * yA + m[b][0] * yPivot);
        const double x2 = yB / m[b][2];
        const double x1 = (yA - m[a][2] * x2) / m[a][1];
        const double x0 = (yPivot - m[pivot][1] * x1 - m[pivot][2] * x2) / m[pivot][0];
        inverse.m[0][j] = x0;
        inverse.m[1][j] = x1;
        inverse.m[2][j] = x2;
    }
    for (int r = 0; r < 3; ++r)
        inverse.m[r][3] = 0.0;

    // Elimination touched rows 0 to 2 only, so row 3 still holds the translation. A scale of 2
    // with translation 4 inverts to 0.5 and -(4 x 0.5) = -2: the point 1 goes to 6 and back to 6 x
    // 0.5 - 2 = 1.
    const double t0 = source.m[3][0];
    const double t1 = source.m[3][1];
    const double t2 = source.m[3][2];
    for (int c = 0; c < 3; ++c)
        inverse.m[3][c] = -(t0 * inverse.m[0][c] + t1 * inverse.m[1][c] + t2 * inverse.m[2][c]);
    inverse.m[3][3] = 1.0;
    *result = inverse;
}

void SetMatrixSwappingYZ(ModelMatrix* matrix, const double values[16])
{
    // The copy is needed when values is the matrix's own storage: otherwise element 1 would be
    // overwritten before it is read for column 2. A row (1, 2, 3, 4) becomes (1, 3, 2, 4).
    double v[16];
    for (int i = 0; i < 16; ++i)
        v[i] = values[i];
    for (int r = 0; r < 4; ++r) {
        matrix->m[r][0] = v[4 * r];
        matrix->m[r][1] = v[4 * r + 2];
        matrix->m[r][2] = v[4 * r + 1];
        matrix->m[r][3] = v[4 * r + 3];
    }
}

void QuaternionToMatrix(const ModelQuaternion* quaternion, ModelMatrix* matrix)
{
    const double q0 = quaternion->q0;
    const double q1 = quaternion->q1;
    const double q2 = quaternion->q2;
    const double q3 = quaternion->q3;
    const double n = q0 * q0 + q1 * q1 + q2 * q2 + q3 * q3;
    *matrix = kIdentityMatrix;
    if (!(n > 0.0))
        return;
    // Dividing by n lets the quaternion have any nonzero length. q3 is the scalar part: (0, 0, 1,
    // 1) gives n = 2 and k = 1, and row 0 becomes (0, -1, 0), so X goes to -Y.
    const double k = 2.0 / n;
    matrix->m[0][0] = 1.0 - k * (q1 * q1 + q2 * q2);
    matrix->m[0][1] = k * (q0 * q1 - q2 * q3);
    matrix->m[0][2] = k * (q0 * q2 + q1 * q3);
    matrix->m[1][0] = k * (q0 * q1 + q2 * q3);
    matrix->m[1][1] = 1.0 - k * (q2 * q2 + q0 * q0);
    matrix->m[1][2] = k * (q1 * q2 - q0 * q3);
    matrix->m[2][0] = k * (q0 * q2 - q1 * q3);
    matrix->m[2][1] = k * (q1 * q2 + q0 * q3);
    matrix->m[2][2] = 1.0 - k * (q1 * q1 + q0 * q0);
}

void TransformPoint(double* x, double* y, double* z, const ModelMatrix* matrix)
{
    const double (*m)[4] = matrix->m;
    // Every output depends on all three inputs, so they are read before the first is overwritten.
    const double px = *x, py = *y, pz = *z;
    *x = px * m[0][0] + py * m[1][0] + pz * m[2][0] + m[3][0];
    *y = px * m[0][1] + py * m[1][1] + pz * m[2][1] + m[3][1];
    *z = px * m[0][2] + py * m[1][2] + pz * m[2][2] + m[3][2];
}

void TransformFloatPoint(float* x, float* y, float* z, const ModelMatrix* matrix)
{
    // The sums run in double and are rounded to single once, at the end.
    double px = *x, py = *y, pz = *z;
    TransformPoint(&px, &py, &pz, matrix);
    *x = static_cast<float>(px);
    *y = static_cast<float>(py);
    *z = static_cast<float>(pz);
}

void TransformCoordinate(float point[3], const ModelMatrix* matrix)
{
    TransformFloatPoint(&point[0], &point[1], &point[2], matrix);
}

// Row 3 is left out because a direction does not move with a translation. Under a uniform scale of
// 3, (0, 0, 1) becomes (0, 0, 3) and returns to (0, 0, 1) by the normalising.
void TransformNormal(double* x, double* y, double* z, const ModelMatrix* matrix)
{
    const double (*m)[4] = matrix->m;
    const double px = *x, py = *y, pz = *z;
    double nx = px * m[0][0] + py * m[1][0] + pz * m[2][0];
    double ny = px * m[0][1] + py * m[1][1] + pz * m[2][1];
    double nz = px * m[0][2] + py * m[1][2] + pz * m[2][2];
    const double lengthSquared = nx * nx + ny * ny + nz * nz;
    if (lengthSquared != 0.0) {
        const double inverse = 1.0 / std::sqrt(lengthSquared);
        nx *= inverse;
        ny *= inverse;
        nz *= inverse;
    } else {
        nx = 0.0;
        ny = 0.0;
        nz = 1.0;
    }
    *x = nx;
    *y = ny;
    *z = nz;
}
