#pragma once

// The PEM text of the public roots the app trusts, made at build time.
const char* pexaRootBundlePem();
