// The page tests' lines: "ok   NAME" for a check without faults, else "FAIL NAME" with each fault
// under it; and the count at the end.
"use strict";

function reporter() {
  let passed = 0, failed = 0;
  const report = (name, faults) => {
    if (faults.length) {
      ++failed;
      console.log(`FAIL ${name}`);
      for (const fault of faults) console.log(`     ${fault}`);
    } else {
      ++passed;
      console.log(`ok   ${name}`);
    }
  };
  return {
    report,
    // A check that throws fails with what it threw.
    attempt: async (name, check) => report(name, await check().catch((error) => [String(error)])),
    // Prints the count under the name given; whether every check passed.
    summary(what) {
      console.log(`${what}: ${passed} passed, ${failed} failed`);
      return failed === 0;
    },
  };
}

module.exports = { reporter };
