// Which scan the extraction runs: the automatic choice for the program, a forced one for tests
// that compare the scans with each other.
#pragma once

namespace finalcon {

// kAuto picks the scan, and the helper threads of a skip-ahead scan, by what pays. The others
// force one kind: kSequential reads every values record through the buffer; kSkipAhead passes
// over them on the calling thread alone; kSkipAheadHelped adds the read-ahead and the early
// loads whatever the file's size, when the disk hands out a reader for other threads;
// kSkipAheadMapped walks the pairs in a view of the file whatever the layers' size, when the disk
// hands out views. The program passes only kAuto (driver.h's default); the forced kinds are the
// seam through which the tests and the fuzz target run each scan on the same input and compare
// them, kept here because the choice is made inside the scan, where no test can reach it.
enum class ScanMode { kAuto, kSequential, kSkipAhead, kSkipAheadHelped, kSkipAheadMapped };

}  // namespace finalcon
