"""The service's host names on loopback, trusted through a throwaway CA, seen
only from a private mount and network namespace: the system's files and
network stay as they are, and nothing a program does can leave the machine."""

import subprocess
from pathlib import Path

SYSTEM_HOSTS = Path("/etc/hosts")
SYSTEM_CA_BUNDLE = Path("/etc/ssl/certs/ca-certificates.crt")


def _run(*command, **options):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **options)


def make_certificates(folder, host_names):
    """A CA and a certificate for `host_names` signed by it; returns
    (CA certificate, server certificate, server key)."""
    ca_key, ca_cert = folder / "ca.key", folder / "ca.pem"
    key, request, cert = folder / "server.key", folder / "server.csr", folder / "server.pem"
    extensions = folder / "server.ext"
    _run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-subj", "/CN=window cost bench CA", "-keyout", ca_key, "-out", ca_cert,
         "-addext", "basicConstraints=critical,CA:TRUE",
         "-addext", "keyUsage=critical,keyCertSign,cRLSign", stderr=subprocess.DEVNULL)
    _run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", f"/CN={host_names[0]}",
         "-keyout", key, "-out", request, stderr=subprocess.DEVNULL)
    extensions.write_text(
        "basicConstraints=CA:FALSE\n"
        "keyUsage=critical,digitalSignature,keyEncipherment\n"
        "extendedKeyUsage=serverAuth\n"
        "subjectAltName=" + ",".join(f"DNS:{name}" for name in host_names) + "\n")
    _run("openssl", "x509", "-req", "-in", request, "-CA", ca_cert, "-CAkey", ca_key,
         "-CAcreateserial", "-days", "2", "-extfile", extensions, "-out", cert,
         stderr=subprocess.DEVNULL)
    return ca_cert, cert, key


def enter_private_view(folder, host_names, ca_cert):
    """In the private namespaces this process runs in: brings loopback up and
    lays a hosts file and a CA bundle that trusts `ca_cert` over the system's."""
    _run("ip", "link", "set", "lo", "up")
    # Resolvers that ask only for address families the machine has configured
    # count no loopback address: give them a link that leads nowhere.
    _run("ip", "link", "add", "bench0", "type", "veth", "peer", "name", "bench1")
    _run("ip", "address", "add", "10.213.0.1/24", "dev", "bench0")
    _run("ip", "link", "set", "bench0", "up")
    hosts = folder / "hosts"
    hosts.write_text("127.0.0.1 localhost\n::1 localhost\n"
                     + "".join(f"127.0.0.1 {name}\n" for name in host_names))
    bundle = folder / "ca-certificates.crt"
    bundle.write_text(SYSTEM_CA_BUNDLE.read_text() + Path(ca_cert).read_text())
    _run("mount", "--bind", hosts, SYSTEM_HOSTS)
    _run("mount", "--bind", bundle, SYSTEM_CA_BUNDLE)


def make_nss_database(home, ca_cert):
    """The per-user certificate database the browser reads, trusting `ca_cert`."""
    database = home / ".pki" / "nssdb"
    database.mkdir(parents=True)
    _run("certutil", "-N", "-d", f"sql:{database}", "--empty-password")
    _run("certutil", "-A", "-d", f"sql:{database}", "-n", "window cost bench CA",
         "-t", "C,,", "-i", ca_cert)
