// The polymorphic base of the report proxies; the driver only deletes them.
// not yet built: a bare base with a virtual destructor.
#pragma once

namespace VelmorCompilers { namespace Listers {

class ListingBase {
 public:
  virtual ~ListingBase() = default;
};

}}
