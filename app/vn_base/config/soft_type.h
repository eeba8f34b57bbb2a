#pragma once

// The edition chosen at start-up; it names the product's folders.
enum class SoftType { personal, overseasPersonal, remote };
