// Test code only: records the program's requests for reports of network
// changes (NotifyIpInterfaceChange, "network-report registered|cancelled")
// and plays the system's side: a change is reported on a thread of the
// stand-in's own, as the system calls back "on a separate thread"
// (NotifyIpInterfaceChange, IP Helper reference).
#pragma once

namespace stand_in {

void record_network_reports();

// Reports one change to each registration the program holds; logs
// "network-reported <count of registrations>".
void report_network_change();

}  // namespace stand_in
