/*
 * Gives a group's information record its starting values before the group is built. Counts and
 * bounds are placeholders at zero, and the four matrices start as identity so that applying one
 * changes nothing.
 */
#include "GroupInformation.h"

#include "MacTime.h"
#include "ModelMatrix.h"

void InitGroupInformation(GroupInformation* information)
{
    information->coordinateCount = 0;
    information->polygonCount = 0;
    information->thirdCount = 0;
    for (float& bound : information->localBounds)
        bound = 0.0f;
    information->flags = kNewGroupFlags;
    // A zero length byte is enough for an empty name; the other 31 bytes keep what they held.
    information->name[0] = 0;
    information->timeStamp = MacTime_Now();
    information->groupNumber = 0;
    SetIdentityMatrix(&information->positionMatrix);
    SetIdentityMatrix(&information->normalMatrix);
    SetIdentityMatrix(&information->thirdMatrix);
    SetIdentityMatrix(&information->fourthMatrix);
    information->childCount = 0;
    information->descendantCount = 0;
    information->lastWord = 0;
}
