// Connection ids as a fresh process hands them out: exit code 0 when the first two
// connections get 1 and 2, else the first id plus 10.

#include "Net_Address.h"
#include "RTP_Connection.h"
#include "RTP_Package.h"

int main()
{
    RTP_Package::Init();
    int result;
    {
        RTP_Connection first(Net_Address(Net_Address::kLoopback, 1));
        RTP_Connection second(Net_Address(Net_Address::kLoopback, 1));
        result = first.GetConnectionId() == 1 && second.GetConnectionId() == 2
                     ? 0
                     : 10 + first.GetConnectionId();
    }
    RTP_Package::CleanUp();
    return result;
}
