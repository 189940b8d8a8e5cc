// The lock keys as the system holds them (on X asked of the server, whose locks SDL does not
// follow when they changed while another program had the focus).
#pragma once

void host_lock_state(bool* caps, bool* num);
