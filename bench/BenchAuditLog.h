#pragma once

// save-customer --rows N: N saves of an edited customer through the
// dataset as the editor posts them, each with its line in the operations
// log (ours), against the same saves into a copy of the customer table the
// log does not follow (limit). Goal: ratio <= 1.2.
int benchSaveCustomer(int saves);
