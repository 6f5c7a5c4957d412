#ifndef DCOORDINATE_H
#define DCOORDINATE_H

// A point or direction in double precision, as the host's geometry calls pass it.
struct DCoordinate {
    double x;
    double y;
    double z;
};

#endif
