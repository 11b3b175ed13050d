// The fixed telephony service and the host's generated serial number.
#include "platform/telephony.h"

#include <openssl/evp.h>
#include <unistd.h>

#include "platform/whole_file.h"

namespace glossa {
namespace {

// Holds one snapshot for its whole life. Each accessor returns a copy of the matching field, so
// the const state needs no lock.
class FixedTelephony : public Telephony {
 public:
  explicit FixedTelephony(TelephonyState state) : state_(std::move(state)) {}
  std::vector<LineDevice> LineDevices() const override { return state_.lines; }
  std::optional<std::u16string> PhoneImei() const override { return state_.imei; }
  std::optional<std::u16string> PhoneImsi() const override { return state_.imsi; }
  std::optional<std::u16string> PhoneModel() const override { return state_.model; }

 private:
  const TelephonyState state_;
};

std::string ReadMachineId() {
  std::string id;
  ReadWholeFile("/etc/machine-id", &id, 4096);
  // Keeps only the first line; with no newline, find returns npos and the whole text stays.
  id = id.substr(0, id.find('\n'));
  if (!id.empty()) return id;
  char host[256] = {};
  // The buffer is zeroed and one byte is held back, so the name stays terminated even if
  // gethostname truncates it.
  if (::gethostname(host, sizeof host - 1) == 0) return host;
  return "glossa";
}

}  // namespace

std::unique_ptr<Telephony> MakeFixedTelephony(TelephonyState state) {
  return std::make_unique<FixedTelephony>(std::move(state));
}

std::u16string SerialNumberFromMachineId(const std::string& machine_id) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  EVP_Digest(machine_id.data(), machine_id.size(), digest, &digest_size, EVP_md5(), nullptr);
  uint64_t value = 0;
  // The first eight digest bytes are read big-endian into one 64-bit number.
  for (unsigned int i = 0; i < 8 && i < digest_size; ++i) value = (value << 8) | digest[i];
  std::u16string serial(14, u'0');
  // Fills the fourteen digits from the right with successive remainders by 10. This keeps leading
  // zeros and drops the higher digits of the up-to-20-digit number.
  for (size_t i = serial.size(); i-- > 0; value /= 10) serial[i] = static_cast<char16_t>(u'0' + value % 10);
  // Luhn over the fourteen digits: every second digit from the right of the payload is doubled.
  int sum = 0;
  for (size_t i = 0; i < serial.size(); ++i) {
    int d = serial[serial.size() - 1 - i] - u'0';
    // A doubled digit above 9 loses 9; for example, 7 doubles to 14 and counts as 5.
    if (i % 2 == 0) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  // For example, a sum of 67 gives (10 - 7) % 10 = 3, and a sum of 70 gives 0.
  serial.push_back(static_cast<char16_t>(u'0' + (10 - sum % 10) % 10));
  return serial;
}

std::u16string HostSerialNumber() { return SerialNumberFromMachineId(ReadMachineId()); }

std::unique_ptr<Telephony> MakeHostTelephony() {
  TelephonyState state;
  const std::u16string serial = HostSerialNumber();
  // The same serial is used as the line's serial number and the IMEI; imsi stays nullopt.
  state.lines.push_back(LineDevice{kCellularLineName, serial});
  state.imei = serial;
  state.model = u"Linux";
  return MakeFixedTelephony(std::move(state));
}

}  // namespace glossa
