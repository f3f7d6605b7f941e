#pragma once
// How many cores this process may run on: the ones its affinity mask allows where the system
// has one (taskset, a phone's big cores), else all the cores it reports.
namespace hm::os {

int UsableCores();

}  // namespace hm::os
