// Removed once the layer has sources of its own.
namespace kit {}
